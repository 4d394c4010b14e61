#pragma once

#include "app/guide/database/EPGDatabase.h"
#include "app/guide/records/EPGChannel.h"
#include "app/guide/records/EPGProgramInfo.h"
#include "app/model/M3UChannel.h"
#include "app/model/M3UPlaylist.h"

#include "platform/sql/DatabasePool.h"

#include "tests/support/TestClock.h"

#include <QTemporaryDir>

#include <memory>

namespace channelbartest {

inline M3U::Channel channel(int index, const QString& title, M3U::TextMap attributes = {})
{
    M3U::Channel made;
    made.id = index + 1;
    made.index = index;
    made.title = title;
    made.urlString = QStringLiteral("http://127.0.0.1:9/%1.ts").arg(index);
    made.attributes = std::move(attributes);
    made.playlistId = 1;
    return made;
}

inline M3U::Playlist playlist(const QString& title)
{
    M3U::Playlist made;
    made.id = 1;
    made.type = M3U::PlaylistType::m3u;
    made.url = QUrl(QStringLiteral("http://127.0.0.1:9/list.m3u"));
    made.title = title;
    return made;
}

// A guide database in a temporary folder: guide channels and the programme each has on now (at
// the pinned clock's noon).
class GuideFixture {
public:
    GuideFixture() : pool(platform::sql::DatabasePool::open(dir_.filePath("guide.store"))) { EPGDatabase::migrate(*pool); }

    void add(const QString& channelId, const QString& displayName, const QString& playingTitle)
    {
        pool->write([&](platform::sql::Database& db) {
            EPG::Channel guideChannel{std::nullopt, 7, channelId, displayName, std::nullopt};
            guideChannel.save(db);
            const QDateTime now = clock->now();
            EPG::ProgramInfo program{std::nullopt, 7, channelId, playingTitle, QString(), now.addSecs(-1800), now.addSecs(1800)};
            program.save(db);
        });
    }

    testsupport::ScopedTestClock clock;
    QTemporaryDir dir_;
    std::shared_ptr<platform::sql::DatabasePool> pool;
};

} // namespace channelbartest
