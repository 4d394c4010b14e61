/*
 * Gives both resolve exceptions their what() text, fixed for a missing host and built from code
 * and reason otherwise.
 */
#include "Lumen/ResolveError.h"

ResolveError::ResolveError(Code code)
    : std::runtime_error("The service was resolved without a host name (resolveFailed)."), code_(code)
{
}

DNSSDError::DNSSDError(int code, const QString& reason)
    : std::runtime_error(QStringLiteral("The DNS-SD resolve failed (error %1: %2).").arg(code).arg(reason).toStdString()),
      code_(code)
{
}
