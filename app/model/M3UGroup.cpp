#include "app/model/M3UGroup.h"

#include "app/model/AttributeKeys.h"
#include "app/model/M3UChannel.h"
#include "app/model/Uniqued.h"

#include <QHashFunctions>

namespace M3U {

static const QString kName = QStringLiteral("name");
static const QString kEnabled = QStringLiteral("enabled");

QJsonObject Group::toJson() const
{
    return QJsonObject{{kName, name}, {kEnabled, enabled}};
}

std::optional<Group> Group::fromJson(const QJsonObject& object)
{
    const QJsonValue name = object.value(kName);
    const QJsonValue enabled = object.value(kEnabled);
    if (!name.isString() || !enabled.isBool())
        return std::nullopt;
    return Group{name.toString(), enabled.toBool()};
}

QList<Group> Group::groups(const QList<Channel>& channels)
{
    QStringList titles;
    for (const Channel& channel : channels) {
        if (const QString* title = channel.attributes.lookup(AttributeKey::groupTitle))
            titles.append(*title);
    }
    return groups(titles);
}

QList<Group> Group::groups(const QStringList& titles)
{
    QList<Group> result;
    for (QString& title : uniquedStrings(titles))
        result.append(Group{std::move(title), true});
    return result;
}

size_t qHash(const Group& group, size_t seed) noexcept
{
    return qHashMulti(seed, group.name, group.enabled);
}

} // namespace M3U
