#include "Lumen/Address.h"

QString Address::baseURLString() const
{
    const bool ipv6Literal = host.contains(QLatin1Char(':')) && !host.startsWith(QLatin1Char('['));
    // A zone index ("fe80::1%eth0") is written "%25" inside the brackets.
    const QString shownHost =
        ipv6Literal ? QLatin1Char('[') + QString(host).replace(QLatin1Char('%'), QLatin1String("%25")) + QLatin1Char(']') : host;
    return QStringLiteral("http://%1:%2").arg(shownHost).arg(port);
}

