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
    // Each guide channel with its partner's position, ordered by the partner's index; the rows are
    // made once the order is known, so sorting moves two numbers and not whole channels.
    std::vector<std::pair<qsizetype, qsizetype>> matches; // (guide position, playlist position)
    matches.reserve(guide.size());
    for (qsizetype position = 0; position < qsizetype(guide.size()); ++position) {
        const EPG::Channel& channel = guide[size_t(position)];
        const auto byId = firstByKey.constFind(key(channel.channelId));
        const auto byName = firstByKey.constFind(key(channel.displayName));
        qsizetype partner = -1;
        if (byId != firstByKey.constEnd())
            partner = byId.value();
        if (byName != firstByKey.constEnd() && (partner < 0 || byName.value() < partner))
            partner = byName.value();
        if (partner >= 0)
            matches.emplace_back(position, partner);
    }
    std::stable_sort(matches.begin(), matches.end(), [&](const auto& a, const auto& b) {
        return (*playlist)[a.second].index < (*playlist)[b.second].index;
    });
    for (const auto& [position, partner] : matches)
        rows.push_back({std::move(guide[size_t(position)]), (*playlist)[partner]});
    return rows;
}
