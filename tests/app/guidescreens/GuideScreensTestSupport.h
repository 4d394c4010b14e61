#pragma once

#include "app/guidescreens/GuideScreenServices.h"

#include "app/guide/database/EPGDatabase.h"
#include "app/guide/records/EPGChannel.h"
#include "app/guide/records/EPGGuide.h"
#include "app/guide/records/EPGProgramDetail.h"
#include "app/guide/records/EPGProgramInfo.h"
#include "app/guide/records/EPGTVG.h"
#include "app/guide/refresh/EPGManager.h"
#include "app/model/M3UChannel.h"

#include "platform/errors/ErrorHandle.h"
#include "platform/sql/Database.h"
#include "platform/sql/DatabasePool.h"
#include "tests/Orvane/OrvaneTestSupport.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/PlaylistRecords.h"
#include "tests/support/TempHome.h"
#include "tests/support/TestClock.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocale>

#include <functional>
#include <memory>

namespace guidescreenstest {

// Runs the GUI event loop until `done` holds, for up to ten seconds.
inline bool waitUntil(const std::function<bool()>& done)
{
    return orvanetest::waitUntil(done, 10000);
}

// Records the alerts the screens raise.
class RecordingAlerts : public platform::AlertPresenter {
public:
    RecordingAlerts() { platform::AlertPresenter::install(this); }
    ~RecordingAlerts() override { platform::AlertPresenter::install(nullptr); }
    bool presentAlert(const QString& title, const std::optional<QString>& message) override
    {
        alerts.append({title, message.value_or(QString())});
        return true;
    }
    QList<QPair<QString, QString>> alerts;
};

// A playlist line's channel at `index` with the attributes that name its guide channel.
inline M3U::Channel playlistChannel(int index, const QString& title, M3U::TextMap attributes = {})
{
    M3U::Channel made = testsupport::makeChannel(title, QStringLiteral("http://127.0.0.1:9/%1.ts").arg(index));
    made.id = index + 1;
    made.index = index;
    made.attributes = std::move(attributes);
    return made;
}

inline QDateTime utc(int day, int hour, int minute = 0)
{
    return QDateTime(QDate(2026, 12, day), QTime(hour, minute), QTimeZone::utc());
}

// A temporary home with a pinned clock (14 December 2026, 12:00 UTC, the zone UTC), the guide
// database, a guide manager over it and a loopback server.
// Puts a locale in place for the life of the object.
class ScopedLocale {
public:
    explicit ScopedLocale(const QLocale& locale) { QLocale::setDefault(locale); }
    ~ScopedLocale() { QLocale::setDefault(saved_); }
    ScopedLocale(const ScopedLocale&) = delete;
    ScopedLocale& operator=(const ScopedLocale&) = delete;

private:
    QLocale saved_;
};

class GuideScreensFixture : public testsupport::TempHomeTest {
protected:
    // The screens' dates as US English writes them, whatever the machine's locale.
    ScopedLocale locale{QLocale(QLocale::English, QLocale::UnitedStates)};
    GuideScreensFixture()
    {
        clock->set(utc(14, 12));
        EPGManager::Options options;
        options.cachesFolder = QDir(home.cacheHome()).filePath("mirelo");
        options.timeout = std::chrono::milliseconds(2000);
        options.notify = [](const QString&, const QString&) {};
        manager = std::make_unique<EPGManager>(EPGDatabase(pool), options);
        services = {pool, manager.get(), nullptr};
    }

    // A stored source with a guide updated at `updated`; returns the source with its ids.
    EPG::TVG storeSource(const QUrl& url, std::optional<QDateTime> updated = std::nullopt, std::optional<qint64> guideId = std::nullopt)
    {
        return pool->write([&](platform::sql::Database& db) {
            EPG::TVG tvg = EPG::TVG::withURL(url);
            if (guideId) {
                tvg.guideId = guideId;
            } else {
                EPG::Guide guide;
                guide.dateUpdated = updated;
                guide.save(db);
                tvg.guideId = guide.id;
            }
            tvg.dateUpdated = updated;
            tvg.save(db);
            return tvg;
        });
    }
    EPG::Channel storeChannel(qint64 guideId, const QString& channelId, const QString& displayName,
                              std::optional<QString> icon = std::nullopt)
    {
        return pool->write([&](platform::sql::Database& db) {
            EPG::Channel channel{std::nullopt, guideId, channelId, displayName, icon};
            channel.save(db);
            return channel;
        });
    }
    EPG::ProgramInfo storeProgram(const EPG::Channel& channel, const QString& title, const QDateTime& start, const QDateTime& stop,
                                  const QString& desc = {}, QStringList categories = {})
    {
        return pool->write([&](platform::sql::Database& db) {
            EPG::ProgramInfo info{std::nullopt, channel.guideId, channel.channelId, title, desc, start, stop};
            info.save(db);
            if (!categories.isEmpty()) {
                EPG::ProgramDetail detail;
                detail.programInfoId = info.id;
                detail.categories = categories;
                detail.video = QMap<QString, QString>();
                detail.audio = QMap<QString, QString>();
                detail.save(db);
            }
            return info;
        });
    }

    testsupport::ScopedTestClock clock;
    std::shared_ptr<platform::sql::DatabasePool> pool = EPG::openEPGDatabase();
    testsupport::LoopbackServer server;
    std::unique_ptr<EPGManager> manager;
    GuideScreenServices services;
};

} // namespace guidescreenstest
