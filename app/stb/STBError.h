#pragma once

#include <QString>

#include <stdexcept>

// The failures the portal client raises itself; each has a fixed message shown to the user.
class STBError : public std::runtime_error {
public:
    enum class Kind {
        invalidServer,  // a stored portal playlist gives no account
        invalidSession, // no usable bearer session after a handshake
        brokenEndpoint, // the portal address gives no request URL
        invalidMac,     // a MAC that cannot travel in a header (control characters)
        tooManyPages,   // a list that goes on past the page or item ceiling
        tokenTooLarge,  // a handshake token longer than any header carries
    };

    explicit STBError(Kind kind);
    Kind kind() const { return kind_; }
    QString message() const { return QString::fromUtf8(what()); }

    static const char* messageFor(Kind kind);

private:
    Kind kind_;
};
