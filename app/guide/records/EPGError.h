#pragma once

#include <QString>

#include <stdexcept>

// The failures the programme guide raises itself. Each kind has a fixed message, which is what
// the user sees; errors compare by kind.
class EPGError : public std::runtime_error {
public:
    enum class Kind {
        epgContentsNil,
        unsupportedEPGURL,
        unsupportedEPGFileFormat,
        unkownEPGMineType,
        // Beyond the four historic kinds: an answer that is not the guide, and a guide file that
        // cannot be unpacked or read whole.
        httpStatus,
        unpackFailed,
        tooLarge,
        malformedXMLTV,
    };

    explicit EPGError(Kind kind);
    // The HTTP status that refused the download (httpStatus only).
    static EPGError httpStatus(int status);

    Kind kind() const { return kind_; }
    int status() const { return status_; }
    QString message() const { return QString::fromUtf8(what()); }
    static QString messageFor(Kind kind);

    bool operator==(const EPGError& other) const { return kind_ == other.kind_; }

private:
    EPGError(Kind kind, int status);
    Kind kind_;
    int status_ = 0;
};
