/*
 * Derives a host-like id from a service's name, type and domain by text work alone.
 */
#include "Lumen/ServiceEndpoint.h"

#include <QRegularExpression>
#include <QStringList>

QString ServiceEndpoint::id() const
{
    static const QRegularExpression whiteSpace(QStringLiteral("\\s+"));
    QStringList words = name.split(whiteSpace, Qt::SkipEmptyParts);
    // A workstation "Media Box [aa:bb]" in "local." becomes "Media-Box.local". The last word goes
    // whatever it holds, so a one-word workstation name leaves just "local".
    if (type == QLatin1String("_workstation._tcp") && !words.isEmpty())
        words.removeLast();
    const QString host = words.join(QLatin1Char('-'));
    // Browsers here report "local"; DNS form writes "local.".
    const QString zone = domain.endsWith(QLatin1Char('.')) ? domain.chopped(1) : domain;
    QStringList parts;
    for (const QString& part : {host, zone})
        if (!part.isEmpty())
            parts.append(part);
    return parts.join(QLatin1Char('.'));
}
