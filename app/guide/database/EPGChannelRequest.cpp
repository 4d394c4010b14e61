#include "app/guide/database/EPGChannelRequest.h"

#include "app/guide/records/EPGProgramInfo.h"
#include "app/model/AttributeKeys.h"

#include <algorithm>

std::optional<EPG::Channel> EPGChannelRequest::fetch(platform::sql::Database& db) const
{
    if (const QString* name = channel.attributes.lookup(M3U::AttributeKey::tvgName))
        return fetchEPGChannel(db, *name, std::nullopt);
    if (const QString* id = channel.attributes.lookup(M3U::AttributeKey::tvgId))
        return fetchEPGChannel(db, std::nullopt, *id);
    return std::nullopt;
}

std::optional<EPG::Channel> fetchEPGChannel(platform::sql::Database& db, const std::optional<QString>& tvgName,
                                            const std::optional<QString>& tvgId)
{
    std::vector<EPG::Channel> candidates;
    if (tvgName)
        candidates = EPG::Channel::fetchAllWithDisplayName(db, *tvgName);
    else if (tvgId)
        candidates = EPG::Channel::fetchAllWithChannelId(db, *tvgId);
    else
        return std::nullopt;

    std::optional<EPG::Channel> best;
    QDateTime bestStop;
    // Strictly later only: on equal stops the candidate read first stays.
    for (const EPG::Channel& candidate : candidates) {
        const auto latest = candidate.programInfosRequest().fetchLatest(db);
        if (latest && (!best || latest->stop > bestStop)) {
            best = candidate;
            bestStop = latest->stop;
        }
    }
    return best;
}
