#pragma once

#include <QString>

#include <stdexcept>

namespace platform::json {

// Why a JSON document did not decode into the expected shape, with the path of the value that
// failed (wire keys and list positions, e.g. "info.video[2].width"). Lenient decoders branch on
// the kind, so the four kinds keep their exact meaning:
//  - TypeMismatch: a value of another JSON kind than expected (booleans are not numbers);
//  - ValueNotFound: a null where a value is required;
//  - KeyNotFound: a required member missing from an object;
//  - DataCorrupted: malformed JSON, or a number that does not fit the expected type.
class DecodingError : public std::runtime_error {
public:
    enum class Kind { TypeMismatch, ValueNotFound, KeyNotFound, DataCorrupted };

    DecodingError(Kind kind, QString codingPath, QString detail);

    Kind kind() const { return kind_; }
    const QString& codingPath() const { return codingPath_; }
    const QString& detail() const { return detail_; }
    // The whole text ("Type mismatch at info.bitrate: expected an integer, found a string").
    QString message() const { return QString::fromUtf8(what()); }

    static QString kindName(Kind kind);

private:
    Kind kind_;
    QString codingPath_;
    QString detail_;
};

} // namespace platform::json
