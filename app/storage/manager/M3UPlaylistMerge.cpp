#include "app/storage/manager/M3UPlaylistMerge.h"

#include <QHash>
#include <QRegularExpression>

namespace M3U {

namespace {
// Lists read before commas inside quoted values were kept stored each run of them as a space.
QString formerName(const QString& name)
{
    static const QRegularExpression commas(QStringLiteral(",+"));
    return QString(name).replace(commas, QStringLiteral(" "));
}
} // namespace

QList<Channel> mergeChannels(const QList<Channel>& stored, QList<Channel> fresh)
{
    QHash<QString, qsizetype> lastCopy;
    lastCopy.reserve(fresh.size());
    for (qsizetype i = 0; i < fresh.size(); ++i)
        lastCopy.insert(fresh[i].urlString, i); // a later copy replaces an earlier one

    for (const Channel& old : stored) {
        const auto found = lastCopy.constFind(old.urlString);
        if (found != lastCopy.constEnd()) {
            Channel& kept = fresh[*found];
            kept.datePlayed = old.datePlayed;
            if (old.pIndex >= 1 || old.pIndex == -1)
                kept.pIndex = old.pIndex;
        } else if (old.pIndex >= 1) {
            // Stored URLs are unique per playlist, so an appended favourite never matches a later
            // stored channel: it needs no entry in the hash.
            fresh.append(old);
        }
    }
    return fresh;
}

QList<Group> carryGroupFlags(const QList<Group>& before, QList<Group> after)
{
    QHash<QString, bool> enabled;
    for (const Group& group : before)
        enabled.insert(group.name, group.enabled);
    for (Group& group : after) {
        auto found = enabled.constFind(group.name);
        if (found == enabled.constEnd() && group.name.contains(u','))
            found = enabled.constFind(formerName(group.name));
        group.enabled = found == enabled.constEnd() || *found;
    }
    return after;
}

} // namespace M3U
