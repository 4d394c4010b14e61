/*
 * Gives the tests of the list of sources their records, recorders and a complete set of services.
 * Tests store playlists and subscription records through the fixture, whose helpers wait until the
 * followed list or the provider has caught up, and then hand services() to a model or controller.
 * That bundle borrows what the fixture owns, so its users must be gone before TearDown. The alert
 * and haptic recorders install themselves process-wide for as long as they live, so a test should
 * hold one of each at a time.
 */
#pragma once

#include "app/guide/database/EPGDatabase.h"
#include "app/guide/refresh/EPGManager.h"
#include "app/playlists/PlaylistsServices.h"
#include "platform/ui/images/ImageLoader.h"
#include "app/storage/loaded/M3UDataSource.h"
#include "app/storage/webservice/M3UToken.h"

#include "platform/errors/ErrorHandle.h"
#include "platform/keychain/Keychain.h"
#include "platform/ui/services/Haptic.h"

#include "tests/app/storage/manager/ManagerFixture.h"

#include <QTest>

namespace playliststest {

// Counts the alerts the error policy shows.
class RecordedAlerts : public platform::AlertPresenter {
public:
    RecordedAlerts() { platform::AlertPresenter::install(this); }
    // Leaves no presenter installed; one that was there before is not put back.
    ~RecordedAlerts() override { platform::AlertPresenter::install(nullptr); }
    bool presentAlert(const QString& title, const std::optional<QString>& message) override
    {
        // Title and message are appended together, so equal indexes in the two lists belong to the
        // same alert.
        titles << title;
        messages << message.value_or(QString());
        return true;
    }
    QStringList titles;
    QStringList messages;
};

class CountedHaptics : public ui::Haptic::Engine {
public:
    CountedHaptics() { ui::Haptic::setEngine(this); }
    ~CountedHaptics() override { ui::Haptic::setEngine(nullptr); }
    void impact(ui::Haptic::Style style) override { styles << style; }
    QList<ui::Haptic::Style> styles;
};

// An empty title is stored as no title at all. The date added is noon plus the id in seconds, so
// id 3 gives 12:00:03 and a higher id is always a later record.
inline Subscription m3uRecord(qint64 id, const QString& url, bool shared, std::optional<QUuid> device, const QString& title = {})
{
    Subscription record;
    record.id = id;
    record.kind = Subscription::Kind::m3u;
    record.url = QUrl(url);
    record.shared = shared;
    record.deviceIdentifier = device;
    record.title = title.isEmpty() ? std::nullopt : std::optional<QString>(title);
    record.dateAdded = QDateTime(QDate(2024, 1, 1), QTime(12, 0), QTimeZone::utc()).addSecs(id);
    return record;
}

// Marked shared and given no device, so the identity chosen by a test has no owner to be compared
// with here.
inline Subscription xtcRecord(qint64 id, const QString& server, const QString& user, const QString& password, const QString& title)
{
    Subscription record;
    record.id = id;
    record.kind = Subscription::Kind::xtc;
    record.serverURL = QUrl(server);
    record.username = user;
    record.password = password;
    record.title = title;
    record.shared = true;
    record.dateAdded = QDateTime(QDate(2024, 1, 1), QTime(12, 0), QTimeZone::utc()).addSecs(id);
    return record;
}

// The portal is identified by its address and MAC instead of a user and password; as above, it is
// shared and has no device.
inline Subscription stbRecord(qint64 id, const QString& address, const QString& mac, const QString& title)
{
    Subscription record;
    record.id = id;
    record.kind = Subscription::Kind::stb;
    record.addressURL = QUrl(address);
    record.mac = mac;
    record.title = title;
    record.shared = true;
    record.dateAdded = QDateTime(QDate(2024, 1, 1), QTime(12, 0), QTimeZone::utc()).addSecs(id);
    return record;
}

// The manager's fixture with what the list of sources adds: the followed list of playlists, and
// a per-device token of the test's own, so each test chooses this device's identity.
class PlaylistsFixture : public ManagerFixture {
protected:
    void SetUp() override
    {
        // The base goes first because pool and home, used below, come from it.
        ManagerFixture::SetUp();
        makeManager();
        dataSource = std::make_unique<M3UDataSource>(pool);
        guideDatabase = EPG::openEPGDatabase();
        guideManager = std::make_unique<EPGManager>(EPGDatabase(guideDatabase));
        imageLoader = std::make_unique<ui::ImageLoader>();
        keychain = std::make_shared<platform::FileKeychain>(home.path() + QStringLiteral("/test-keychain/keys.json"));
        // Shares the keychain with setDevice(), which is how a test's chosen identity reaches the
        // token. Both stores lie under the test's own home directory.
        token = std::make_unique<M3U::Token>(M3U::Token::Key::device, keychain,
                                             std::make_shared<platform::CloudKeyValueStore>(home.path() + QStringLiteral("/kv.json")));
    }
    void TearDown() override
    {
        // These two are dropped while the inherited database objects still exist.
        dataSource.reset();
        guideManager.reset();
        ManagerFixture::TearDown();
    }

    // Hands out references and bare pointers to the fixture's members, so call it only between
    // SetUp and TearDown. The bundle is filled by position: a new field in PlaylistsServices or
    // GuideScreenServices needs its value at the same place here.
    PlaylistsServices services()
    {
        BrowserServices browser;
        browser.playlistDatabase = pool;
        browser.guideDatabase = guideDatabase;
        browser.playlistManager = manager.get();
        browser.playlists = dataSource.get();
        browser.guideManager = guideManager.get();
        browser.subscriptions = provider.get();
        browser.imageLoader = imageLoader.get();
        return {*manager, *dataSource, *provider, *token, persistence.get(), pool, browser,
                GuideScreenServices{guideDatabase, guideManager.get(), imageLoader.get()}};
    }
    // Stored in upper case without braces, so the text has 36 characters.
    void setDevice(const QUuid& uuid) { keychain->setValue(QStringLiteral("device"), uuid.toString(QUuid::WithoutBraces).toUpper()); }

    // Stores the records and waits until the provider has published them.
    void storeRecords(const QList<Subscription>& records)
    {
        for (Subscription record : records) {
            // Drops the id the helpers set, which lets callers pass 0 for each record without a
            // clash.
            record.id.reset();
            persistence->viewContext().insert(record);
        }
        // Saving comes before fetching, or the provider would not see the new records; settle()
        // then lets the result arrive.
        persistence->viewContext().save();
        provider->performFetch();
        settle();
    }
    // Stores the playlist and waits until the followed list holds `expected` playlists.
    M3U::Playlist storePlaylist(M3U::Playlist playlist, int expected)
    {
        // Use the returned record rather than the one passed in when a test needs to match the
        // stored one.
        const M3U::Playlist stored = insert(std::move(playlist), {});
        waitForPlaylists(expected);
        return stored;
    }
    void waitForPlaylists(int expected)
    {
        // The list is null until it is first loaded, so waiting for 0 means "loaded and empty" and
        // does not pass at once. The size must match exactly. A timeout after ten seconds marks
        // the test failed but lets it go on.
        EXPECT_TRUE(QTest::qWaitFor([&] { return dataSource->playlists() && dataSource->playlists()->size() == expected; }, 10000));
    }

    std::unique_ptr<M3UDataSource> dataSource;
    std::shared_ptr<platform::sql::DatabasePool> guideDatabase;
    std::unique_ptr<EPGManager> guideManager;
    std::unique_ptr<ui::ImageLoader> imageLoader;
    std::shared_ptr<platform::FileKeychain> keychain;
    std::unique_ptr<M3U::Token> token;
};

} // namespace playliststest
