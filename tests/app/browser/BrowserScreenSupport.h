#pragma once

#include "app/browser/BrowserServices.h"
#include "app/guide/records/EPGChannel.h"
#include "app/guide/records/EPGGuide.h"
#include "app/guide/records/EPGProgramInfo.h"
#include "app/guide/records/EPGTVG.h"
#include "app/guide/refresh/GuideWriter.h"
#include "app/model/AttributeKeys.h"
#include "app/shell/AppServices.h"
#include "app/storage/database/M3UDatabase.h"

#include "platform/errors/ErrorHandle.h"
#include "platform/sql/DatabasePool.h"

#include "tests/support/LoopbackServer.h"
#include "tests/support/PlaylistRecords.h"
#include "tests/support/TempHome.h"

#include <QTest>

#include <gtest/gtest.h>

namespace browsertest {

// Records the alerts that would be shown.
class RecordingAlerts : public platform::AlertPresenter {
public:
    RecordingAlerts() { install(this); }
    ~RecordingAlerts() override { install(nullptr); }
    bool presentAlert(const QString& title, const std::optional<QString>& message) override
    {
        alerts.append({title, message.value_or(QString())});
        return true;
    }
    QList<QPair<QString, QString>> alerts;
};

// The application's services over a temporary home, with helpers that store playlists and guides.
class ScreenFixture : public testsupport::TempHomeTest {
protected:
    shell::AppServices app{shell::AppServices::Instances::owned};
    testsupport::LoopbackServer server;
    RecordingAlerts alerts;

    BrowserServices services() { return app.browserServices(); }

    static M3U::Channel channel(const QString& title, const QString& group, int pIndex = 0, const QString& url = {})
    {
        M3U::Channel made = testsupport::makeChannel(title, url.isEmpty() ? QStringLiteral("http://127.0.0.1:9/") + title + ".ts" : url, group);
        made.pIndex = pIndex;
        return made;
    }

    M3U::Playlist storePlaylist(const QString& title, const QList<M3U::Channel>& channels, const QString& tvg = {},
                                M3U::PlaylistType type = M3U::PlaylistType::m3u, const QUrl& url = {})
    {
        M3U::Playlist playlist = M3U::Playlist::make(type, url.isEmpty() ? server.url("/" + title + ".m3u") : url, title, 0,
                                                     QDateTime::currentDateTimeUtc(), 0x0A84FF, false);
        if (!tvg.isEmpty())
            playlist.configuration.extm3uAttributes.insert(M3U::AttributeKey::xTvgUrl.toString(), tvg);
        QList<M3U::Channel> numbered = channels;
        for (int i = 0; i < numbered.size(); ++i)
            numbered[i].index = i;
        return app.playlistDatabase()->write(
            [&](platform::sql::Database& db) { return M3UDatabase::insertPlaylist(db, playlist, numbered); });
    }

    // (title, pIndex, has a play date) of a playlist's stored rows, by index.
    struct StoredChannel {
        QString title;
        int pIndex;
        bool played;
        bool operator==(const StoredChannel&) const = default;
    };
    std::vector<StoredChannel> storedChannels(qint64 playlistId)
    {
        return app.playlistDatabase()->read([&](platform::sql::Database& db) {
            return db.fetchAll<StoredChannel>(
                QStringLiteral(R"(SELECT "title", "pIndex", "datePlayed" IS NOT NULL FROM "channel" WHERE "playlistId" = ? ORDER BY "index")"),
                {playlistId}, [](const platform::sql::Row& row) {
                    return StoredChannel{row.textAt(0), int(row.int64At(1)), row.int64At(2) != 0};
                });
        });
    }

    // A guide with one channel and its programmes, fed by a stored source of `url`.
    EPG::Guide storeGuide(const QUrl& url, const EPG::Channel& channel, std::vector<EPG::ProgramInfo> programs)
    {
        EPG::GuideBatch batch;
        batch.channels = {channel};
        for (auto& program : programs)
            batch.programs.emplace_back(std::move(program), std::nullopt);
        EPG::Guide guide;
        app.guideDatabase()->write([&](platform::sql::Database& db) {
            EPG::GuideWriter::write(db, guide, batch);
            EPG::TVG tvg = EPG::TVG::withURL(url);
            tvg.guideId = guide.id;
            tvg.save(db);
        });
        return guide;
    }

    template <typename Condition>
    static bool waitFor(Condition condition)
    {
        return QTest::qWaitFor(condition, 10000);
    }
};

} // namespace browsertest
