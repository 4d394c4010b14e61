#pragma once

#include <QString>

#include <cstdint>
#include <stdexcept>
#include <variant>

namespace orvane {

// The engine's error: what the player screens show, and what value conversions throw.
class MPVError : public std::runtime_error {
public:
    enum class Kind { errorOpen = 0, error = 1, unsupportedMPVNodeFormat = 2 };

    static MPVError errorOpen();
    static MPVError error(const QString& text);
    static MPVError unsupportedMPVNodeFormat(uint32_t format);

    Kind kind() const { return kind_; }
    QString text() const { return text_; }          // payload of `error`
    uint32_t format() const { return format_; }     // payload of `unsupportedMPVNodeFormat`
    QString errorDescription() const;

    bool operator==(const MPVError& other) const;
    bool operator!=(const MPVError& other) const { return !(*this == other); }

private:
    MPVError(Kind kind, QString text, uint32_t format);
    Kind kind_;
    QString text_;
    uint32_t format_ = 0;
};

size_t qHash(const MPVError& error, size_t seed = 0);

} // namespace orvane
