/*
 * Builds the guide's exceptions, deriving the text from the kind and, if there is one, the HTTP
 * status.
 */
#include "app/guide/records/EPGError.h"

EPGError::EPGError(Kind kind) : EPGError(kind, 0) {}

// Zero means no status and leaves the text bare; httpStatus(404) gives "The EPG server did not
// deliver the guide (HTTP 404)".
EPGError::EPGError(Kind kind, int status)
    : std::runtime_error(status ? QStringLiteral("%1 (HTTP %2)").arg(messageFor(kind)).arg(status).toStdString()
                                : messageFor(kind).toStdString()),
      kind_(kind), status_(status)
{
}

EPGError EPGError::httpStatus(int status)
{
    return EPGError(Kind::httpStatus, status);
}

QString EPGError::messageFor(Kind kind)
{
    switch (kind) {
    case Kind::epgContentsNil: return QStringLiteral("EPG contents can not be read");
    case Kind::unsupportedEPGURL: return QStringLiteral("The provided EPG url is not valid");
    case Kind::unsupportedEPGFileFormat: return QStringLiteral("Unsupported EPG file format");
    case Kind::unkownEPGMineType: return QStringLiteral("Unkown EPG Mine Type");
    case Kind::httpStatus: return QStringLiteral("The EPG server did not deliver the guide");
    case Kind::unpackFailed: return QStringLiteral("The EPG file is damaged or incomplete");
    case Kind::tooLarge: return QStringLiteral("The EPG file is too large");
    case Kind::malformedXMLTV: return QStringLiteral("The EPG file is not valid XMLTV");
    }
    // Reached only for a value outside the enum. The switch has no default, so compilers can warn
    // when a new kind lacks a message.
    return {};
}
