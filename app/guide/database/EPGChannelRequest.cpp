/*
 * Matches a playlist channel to a guide channel. fetch() picks the attribute to search by,
 * fetchEPGChannel() reads the candidates and compares their latest programmes, and fetchAsync()
 * runs the same lookup through the pool.
 */
#include "app/guide/database/EPGChannelRequest.h"

#include "app/guide/records/EPGProgramInfo.h"
#include "app/model/AttributeKeys.h"

#include "platform/sql/DatabasePool.h"

#include <algorithm>

std::optional<EPG::Channel> EPGChannelRequest::fetch(platform::sql::Database& db) const
{
    // A name that matches nothing ends the search; the identifier is not tried as a fallback.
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
        // Candidates without programmes can't win, so the result may be empty despite matches.
        // With stops at 18:00, 21:00 and 21:00, the second is returned.
        if (latest && (!best || latest->stop > bestStop)) {
            best = candidate;
            bestStop = latest->stop;
        }
    }
    return best;
}

QCoro::Task<std::optional<EPG::Channel>> EPGChannelRequest::fetchAsync(std::shared_ptr<platform::sql::DatabasePool> pool) const
{
    // The lambda holds a copy of the request, so the read doesn't rely on this object staying
    // alive.
    auto reading = pool->asyncRead([request = *this](platform::sql::Database& db) { return request.fetch(db); });
    auto found = co_await reading;
    co_return found;
}
