#pragma once

#include <QCoroTask>
#include <QList>
#include <QUrl>

#include <memory>
#include <optional>

class EPGManager;
namespace platform::sql {
class DatabasePool;
}

namespace shell {

// What the application does with the guides each time it becomes active: unless guides are off,
// drop expired programmes, then bring each guide source of the default playlist up to date (a
// source not stored yet is fetched as a new one; one that is not due is left alone). A source that
// fails is logged, address redacted, and the next one still updates. Nothing is reported.
QCoro::Task<> refreshGuidesOnActivation(EPGManager& guides, std::shared_ptr<platform::sql::DatabasePool> playlists,
                                        std::optional<QUrl> defaultPlaylist, bool guidesEnabled);

// Brings each of the sources up to date, one after the other, as the activation does: a source
// not stored yet is fetched, one that is not due is left alone, a failure is logged.
QCoro::Task<> updateGuideSources(EPGManager& guides, QList<QUrl> tvgURLs);

} // namespace shell
