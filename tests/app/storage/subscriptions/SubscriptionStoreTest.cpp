#include "app/model/M3UPlaylist.h"
#include "app/stb/STBPortal.h"
#include "app/storage/subscriptions/CKSubscriptionsProvider.h"
#include "app/storage/webservice/M3UToken.h"
#include "app/xtream/XTCCredential.h"
#include "tests/app/storage/subscriptions/ProviderSettle.h"
#include "tests/support/TempHome.h"
#include "tests/support/Tasks.h"
#include "tests/support/TestClock.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSignalSpy>
#include <QUrlQuery>

#include <gtest/gtest.h>

using testsupport::runTask;
using testsupport::ScopedTestClock;

namespace {

class SubscriptionStoreTest : public testsupport::TempHomeTest {
protected:
    QString storePath() const { return home.path() + QStringLiteral("/iCloud/coredata.store"); }

    // Waits until the provider has published a list that reflects the last write.
    void settle(CKSubscriptionsProvider& provider, Persistence& persistence)
    {
        provider.performFetch();
        storagetest::waitUntilPublished(provider, persistence);
    }

    // A record made by another device, written straight into the store.
    void addForeign(Persistence& persistence, Subscription record)
    {
        record.deviceIdentifier = QUuid::createUuid();
        record.dateAdded = clock->now().addSecs(-60);
        persistence.viewContext().insert(std::move(record));
        persistence.viewContext().save();
    }

    ScopedTestClock clock;
};

Subscription m3uRecord(const QString& url, bool shared)
{
    Subscription record;
    record.kind = Subscription::Kind::m3u;
    record.url = QUrl(url);
    record.shared = shared;
    return record;
}

TEST_F(SubscriptionStoreTest, DuplicateRulesFollowTheSharedAndDeviceSides)
{
    Persistence persistence(storePath());
    CKSubscriptionsProvider provider(persistence);
    const QUrl url(QStringLiteral("http://host.test/a.m3u"));

    addForeign(persistence, m3uRecord(url.toString(), false)); // another device's own record
    EXPECT_NO_THROW(provider.addM3U(url, std::nullopt, QStringLiteral("A"), 0x0A84FF, false));
    EXPECT_THROW(provider.addM3U(url, std::nullopt, QStringLiteral("A"), std::nullopt, false), CKProviderError);
    EXPECT_NO_THROW(provider.addM3U(url, std::nullopt, QStringLiteral("A"), std::nullopt, true));

    const QUrl other(QStringLiteral("http://host.test/b.m3u"));
    addForeign(persistence, m3uRecord(other.toString(), true)); // another device's shared record
    try {
        provider.addM3U(other, std::nullopt, QStringLiteral("B"), std::nullopt, true);
        FAIL() << "a shared record of another device blocks a shared add";
    } catch (const CKProviderError& error) {
        EXPECT_STREQ(error.what(), "Record already in CoreData.");
    }
}

TEST_F(SubscriptionStoreTest, ListIsInDateAddedOrderAndSurvivesARestart)
{
    const QString device = M3U::Token::device().getOrCreate();
    {
        Persistence persistence(storePath());
        CKSubscriptionsProvider provider(persistence);
        provider.addM3U(QUrl(QStringLiteral("http://host.test/first.m3u")), std::nullopt, QStringLiteral("First"), std::nullopt, false);
        clock->advance(10);
        provider.addXTC(XTC::Credential::make(QStringLiteral("Second"), QUrl(QStringLiteral("http://xtc.test")),
                                              QStringLiteral("a b&c"), QStringLiteral("p+w/d=")), 0x123456, true);
        clock->advance(10);
        provider.addSTB(STB::Portal(QUrl(QStringLiteral("http://stb.test/c/")), QStringLiteral("00:1A:79:00:00:01"),
                                    QStringLiteral("Third")), std::nullopt, false);
        settle(provider, persistence);
        ASSERT_EQ(provider.subscriptions().size(), 3);
    }
    Persistence reopened(storePath());
    CKSubscriptionsProvider provider(reopened);
    settle(provider, reopened);
    const auto& list = provider.subscriptions();
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[0].title, QStringLiteral("First"));
    EXPECT_EQ(list[1].kind, Subscription::Kind::xtc);
    EXPECT_EQ(list[1].color, 0x123456);
    EXPECT_EQ(list[1].password, QStringLiteral("p+w/d="));
    EXPECT_EQ(list[2].kind, Subscription::Kind::stb);
    EXPECT_EQ(list[2].deviceIdentifier, QUuid::fromString(device));

    // The record's address is the text the manager stores the playlist under.
    const auto address = list[1].playlistURL();
    ASSERT_TRUE(address.has_value());
    const QUrlQuery query(*address);
    EXPECT_EQ(query.queryItemValue(QStringLiteral("username"), QUrl::FullyDecoded), QStringLiteral("a b&c"));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("password"), QUrl::FullyDecoded), QStringLiteral("p+w/d="));
    M3U::Playlist playlist;
    playlist.url = *address;
    playlist.isShared = true;
    EXPECT_TRUE(CKSubscriptionsProvider::matches(list[1], playlist));
    playlist.isShared = false;
    EXPECT_FALSE(CKSubscriptionsProvider::matches(list[1], playlist));
}

TEST_F(SubscriptionStoreTest, DeleteMatchesBySourceAndSide)
{
    Persistence persistence(storePath());
    CKSubscriptionsProvider provider(persistence);
    const QUuid device = QUuid::fromString(M3U::Token::device().getOrCreate());
    const auto credential = XTC::Credential::make(QStringLiteral("X"), QUrl(QStringLiteral("http://xtc.test")),
                                                  QStringLiteral("user"), QStringLiteral("one"));
    provider.addXTC(credential, std::nullopt, true);
    addForeign(persistence, [] {
        Subscription record;
        record.kind = Subscription::Kind::xtc;
        record.serverURL = QUrl(QStringLiteral("http://xtc.test"));
        record.username = QStringLiteral("user");
        record.password = QStringLiteral("two");
        record.shared = true;
        return record;
    }());
    const QUrl file = QUrl::fromLocalFile(home.path() + QStringLiteral("/missing.m3u"));
    provider.addM3U(file, std::nullopt, QStringLiteral("Local"), std::nullopt, false);

    // Another password is the same source: both shared records of two devices go.
    auto other = credential;
    other.password = QStringLiteral("changed");
    runTask(provider.deleteXTC(other, true, device));
    settle(provider, persistence);
    ASSERT_EQ(provider.subscriptions().size(), 1);
    EXPECT_FALSE(provider.subscriptions()[0].hasAttachment); // unreadable file: no attachment

    runTask(provider.deleteM3U(file, false, QUuid::createUuid())); // another device's identity: no match
    settle(provider, persistence);
    EXPECT_EQ(provider.subscriptions().size(), 1);
    runTask(provider.deleteM3U(file, false, device));
    settle(provider, persistence);
    EXPECT_TRUE(provider.subscriptions().empty());
}

TEST_F(SubscriptionStoreTest, AddingBeforeAnyTokenMakesTheDeviceIdentity)
{
    EXPECT_FALSE(CKDevice::current().has_value());
    Persistence persistence(storePath());
    CKSubscriptionsProvider provider(persistence);
    provider.addM3U(QUrl::fromLocalFile(home.path() + QStringLiteral("/x.m3u")), QByteArray("#EXTM3U\n"),
                    QStringLiteral("X"), std::nullopt, false);
    ASSERT_TRUE(CKDevice::current().has_value());
    settle(provider, persistence);
    ASSERT_EQ(provider.subscriptions().size(), 1);
    EXPECT_EQ(provider.subscriptions()[0].deviceIdentifier, CKDevice::current()->uuid);
    EXPECT_TRUE(provider.subscriptions()[0].hasAttachment);
    EXPECT_EQ(runTask(persistence.attachment(*provider.subscriptions()[0].id)), QByteArray("#EXTM3U\n"));
}

TEST_F(SubscriptionStoreTest, AFileReadInTheBackgroundIsKeptAndAnAddressKeepsNoBytes)
{
    M3U::Token::device().getOrCreate();
    Persistence persistence(storePath());
    CKSubscriptionsProvider provider(persistence);
    const QString path = home.path() + QStringLiteral("/picked.m3u");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#EXTM3U\n#EXTINF:-1,One\nhttp://s/1\n");
    file.close();
    runTask(provider.addM3UInBackground(QUrl::fromLocalFile(path), std::nullopt, QStringLiteral("F"), std::nullopt, false));
    runTask(provider.addM3UInBackground(QUrl(QStringLiteral("http://host.test/a.m3u")), QByteArray("#EXTM3U\n"),
                                        QStringLiteral("A"), std::nullopt, false));
    EXPECT_THROW(runTask(provider.addM3UInBackground(QUrl::fromLocalFile(path), std::nullopt, QStringLiteral("F"),
                                                     std::nullopt, false)),
                 CKProviderError);
    settle(provider, persistence);
    ASSERT_EQ(provider.subscriptions().size(), 2);
    EXPECT_EQ(runTask(persistence.attachment(*provider.subscriptions()[0].id)), QByteArray("#EXTM3U\n#EXTINF:-1,One\nhttp://s/1\n"));
    EXPECT_FALSE(provider.subscriptions()[1].hasAttachment);
    EXPECT_EQ(runTask(persistence.attachment(*provider.subscriptions()[1].id)), std::nullopt);
}

namespace {
QStringList filesUnder(const QString& folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(it.next());
    files.sort();
    return files;
}
} // namespace

TEST_F(SubscriptionStoreTest, AnInMemoryStoreKeepsItsRecordsToItselfAndWritesNoFile)
{
    M3U::Token::device().getOrCreate();
    const QStringList before = filesUnder(home.path());
    const auto memory = Persistence::inMemory();
    const auto other = Persistence::inMemory();
    CKSubscriptionsProvider provider(*memory);
    CKSubscriptionsProvider otherProvider(*other);
    const QUrl file = QUrl::fromLocalFile(home.path() + QStringLiteral("/x.m3u"));
    provider.addM3U(file, QByteArray("#EXTM3U\n"), QStringLiteral("X"), std::nullopt, false);
    provider.addXTC(XTC::Credential::make(QStringLiteral("Y"), QUrl(QStringLiteral("http://xtc.test")),
                                          QStringLiteral("u"), QStringLiteral("p")), 0x123456, true);
    settle(provider, *memory);
    settle(otherProvider, *other);
    ASSERT_EQ(provider.subscriptions().size(), 2);
    EXPECT_EQ(runTask(memory->attachment(*provider.subscriptions()[0].id)), QByteArray("#EXTM3U\n"));
    EXPECT_TRUE(otherProvider.subscriptions().isEmpty());

    runTask(provider.deleteM3U(file, false, CKDevice::current()->uuid));
    settle(provider, *memory);
    ASSERT_EQ(provider.subscriptions().size(), 1);
    EXPECT_EQ(provider.subscriptions()[0].kind, Subscription::Kind::xtc);
    EXPECT_EQ(filesUnder(home.path()), before);
    EXPECT_TRUE(QDir::current().entryList({QStringLiteral("file*"), QStringLiteral("mirelo-memory*")}).isEmpty());
}

} // namespace

#include "app/storage/subscriptions/M3U8Providers.h"

namespace {

TEST_F(SubscriptionStoreTest, M3U8ProvidersPublishTheirOwnKindOnly)
{
    Persistence persistence(storePath());
    M3U8Record favorite;
    favorite.kind = M3U8Record::Kind::favorite;
    favorite.title = QStringLiteral("Fav");
    favorite.tvgAttributes = QMap<QString, QString>{{QStringLiteral("tvg-id"), QStringLiteral("one")}};
    favorite.playlistURL = QUrl(QStringLiteral("http://host.test/a.m3u"));
    M3U8Record channel;
    channel.kind = M3U8Record::Kind::channel;
    channel.channelId = QUuid::createUuid();
    persistence.viewContext().insert(favorite);
    persistence.viewContext().insert(channel);
    persistence.viewContext().save();

    M3U8FavoritesProvider favorites(persistence);
    QSignalSpy spy(&favorites, &M3U8Provider::recordsChanged);
    favorites.performFetch();
    ASSERT_TRUE(spy.wait(10000));
    ASSERT_EQ(favorites.favorites().size(), 1);
    EXPECT_EQ(favorites.favorites()[0].tvgAttributes, favorite.tvgAttributes);
    EXPECT_EQ(favorites.favorites()[0].playlistURL, favorite.playlistURL);
}

} // namespace
