#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace platform::crypto {

// The request token of the maker's web service (its query item "k"): the current time, AES-CBC
// encrypted under the key and initialisation vector shared with the service, in base64,
// percent-encoded.
class Crypto {
public:
    // Reads the key and vector from the settings (keys::webServiceCipherKey / CipherIV) and the
    // time from the process clock. Empty when either setting is empty or the cipher cannot be set
    // up (a key that is not 16, 24 or 32 bytes, a vector that is not 16): the client then sends
    // no token. Any thread.
    static QString token();

    // The same from explicit inputs.
    static QString token(const QDateTime& now, const QByteArray& key, const QByteArray& iv);

    // "MM-dd-yyyy HH:mm:ss" in UTC, Gregorian, ASCII digits, whatever the user's locale.
    static QString dateText(const QDateTime& moment);
};

} // namespace platform::crypto
