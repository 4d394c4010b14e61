#pragma once

#include "platform/json/Decoding.h"

#include <QString>

namespace STB {

// The handshake's reply: the bearer token.
struct Token {
    QString token;

    static Token decode(const platform::json::Value& value)
    {
        const platform::json::Object object(value);
        return Token{object.decode<QString>(u"token")};
    }
};

} // namespace STB
