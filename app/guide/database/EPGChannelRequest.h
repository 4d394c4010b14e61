#pragma once

#include "app/guide/records/EPGChannel.h"
#include "app/model/M3UChannel.h"

#include <QCoroTask>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

// Finds the guide channel of a playlist channel across all stored guides: by "tvg-name" (the
// display name) when the channel has that attribute, else by "tvg-id"; of several candidates
// the one whose programmes end latest wins (the first read on a tie).
struct EPGChannelRequest {
    M3U::Channel channel;

    // Throws DatabaseError when the candidates cannot be read.
    std::optional<EPG::Channel> fetch(platform::sql::Database& db) const;
    // On a reader of `pool`; throws what the read threw.
    QCoro::Task<std::optional<EPG::Channel>> fetchAsync(std::shared_ptr<platform::sql::DatabasePool> pool) const;
};

// The same rule with the name and identifier given directly (name first).
std::optional<EPG::Channel> fetchEPGChannel(platform::sql::Database& db, const std::optional<QString>& tvgName,
                                            const std::optional<QString>& tvgId);
