/*
 * Builds the engine's error values and keeps their text, equality and hash in step with the kind.
 * The factories fill in the payload their kind uses and leave the other empty or 0; describe,
 * operator== and qHash then switch on the kind and look at that payload alone. A new kind needs a
 * case in all three.
 */
#include "Orvane/engine/MPVError.h"

#include <QCoreApplication>
#include <QHash>

namespace orvane {

namespace {
QString describe(MPVError::Kind kind, const QString& text, uint32_t format)
{
    switch (kind) {
    case MPVError::Kind::errorOpen:
        //: Error Open
        return QCoreApplication::translate("Orvane", "cannot open file or stream");
    case MPVError::Kind::error:
        return text;
    case MPVError::Kind::unsupportedMPVNodeFormat:
        return QStringLiteral("Unsupported node format %1").arg(format);
    }
    return {};
}
} // namespace

MPVError::MPVError(Kind kind, QString text, uint32_t format)
    : std::runtime_error(describe(kind, text, format).toStdString())
    , kind_(kind)
    , text_(std::move(text))
    , format_(format)
{
}

MPVError MPVError::errorOpen() { return MPVError(Kind::errorOpen, {}, 0); }
MPVError MPVError::error(const QString& text) { return MPVError(Kind::error, text, 0); }
MPVError MPVError::unsupportedMPVNodeFormat(uint32_t format) { return MPVError(Kind::unsupportedMPVNodeFormat, {}, format); }

QString MPVError::errorDescription() const { return describe(kind_, text_, format_); }

bool MPVError::operator==(const MPVError& other) const
{
    if (kind_ != other.kind_)
        return false;
    switch (kind_) {
    case Kind::errorOpen: return true;
    case Kind::error: return text_ == other.text_;
    case Kind::unsupportedMPVNodeFormat: return format_ == other.format_;
    }
    return false;
}

size_t qHash(const MPVError& error, size_t seed)
{
    // The hashed kind seeds the payload hash, so kind and payload both count. Equal errors hash
    // alike because the same fields are used as in operator==.
    seed = ::qHash(static_cast<int>(error.kind()), seed);
    switch (error.kind()) {
    case MPVError::Kind::errorOpen: return seed;
    case MPVError::Kind::error: return ::qHash(error.text(), seed);
    case MPVError::Kind::unsupportedMPVNodeFormat: return ::qHash(error.format(), seed);
    }
    return seed;
}

} // namespace orvane
