#include "app/guidescreens/EPGChannelPair.h"

#include "app/model/AttributeKeys.h"

#include <QHash>

#include <algorithm>

namespace {
QString key(const QString& text)
{
    return text.normalized(QString::NormalizationForm_C);
}
} // namespace

std::vector<EPGChannelPair> EPGChannelPair::pairs(std::vector<EPG::Channel> guide, const std::optional<QList<M3U::Channel>>& playlist)
{
    std::vector<EPGChannelPair> rows;
    rows.reserve(guide.size());
    if (!playlist) {
        for (EPG::Channel& channel : guide)
            rows.push_back({std::move(channel), std::nullopt});
        return rows;
    }
    // Each key to the position of the first playlist channel that carries it.
    QHash<QString, qsizetype> firstByKey;
    firstByKey.reserve(playlist->size());
    for (qsizetype position = 0; position < playlist->size(); ++position) {
        const M3U::TextMap& attributes = (*playlist)[position].attributes;
        const QString* value = attributes.lookup(M3U::AttributeKey::tvgName);
        if (!value)
            value = attributes.lookup(M3U::AttributeKey::tvgId);
        if (!value)
            continue;
        QString valueKey = key(*value);
        if (!firstByKey.contains(valueKey))
            firstByKey.insert(std::move(valueKey), position);
    }
    for (EPG::Channel& channel : guide) {
        const auto byId = firstByKey.constFind(key(channel.channelId));
        const auto byName = firstByKey.constFind(key(channel.displayName));
        qsizetype partner = -1;
        if (byId != firstByKey.constEnd())
            partner = byId.value();
        if (byName != firstByKey.constEnd() && (partner < 0 || byName.value() < partner))
            partner = byName.value();
        if (partner >= 0)
            rows.push_back({std::move(channel), (*playlist)[partner]});
    }
    std::stable_sort(rows.begin(), rows.end(), [](const EPGChannelPair& a, const EPGChannelPair& b) { return a.m3u->index < b.m3u->index; });
    return rows;
}
