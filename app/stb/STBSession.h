#pragma once

#include <QByteArray>

namespace STB {

// The bearer session a handshake yields: every request sent on it carries
// "Authorization: Bearer <token>". Requests sent without one carry no authorisation.
struct Session {
    QByteArray authorization; // "Bearer " + token, checked free of control characters

    friend bool operator==(const Session&, const Session&) = default;
};

} // namespace STB
