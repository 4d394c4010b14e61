#pragma once

#include <QString>

// Where a companion answers: its DNS host name as resolved (one trailing dot removed) and the
// TCP port of its HTTP server.
struct Address {
    QString host;
    quint16 port = 0;

    // "http://host:port", nothing after it. An IPv6 literal is bracketed, since without brackets
    // its colons would read as a port; host names go in as they are.
    QString baseURLString() const;

    bool operator==(const Address&) const = default;
};

