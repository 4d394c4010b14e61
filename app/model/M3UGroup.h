#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace M3U {

struct Channel;

// A channel group of a playlist with its enabled flag.
struct Group {
    QString name;
    bool enabled = true;

    bool operator==(const Group& other) const = default;

    QJsonObject toJson() const;
    // Nothing when "name" or "enabled" is missing or of the wrong kind.
    static std::optional<Group> fromJson(const QJsonObject& object);

    // One enabled group per distinct "group-title" value, in order of first appearance; an empty
    // value counts, a channel without the attribute adds nothing.
    static QList<Group> groups(const QList<Channel>& channels);
    // The same from the channels' group titles, in channel order.
    static QList<Group> groups(const QStringList& titles);
};

size_t qHash(const Group& group, size_t seed = 0) noexcept;

} // namespace M3U
