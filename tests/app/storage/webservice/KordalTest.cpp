#include "app/storage/webservice/M3UKordal.h"
#include "platform/settings/AppDefaults.h"
#include "platform/settings/SettingsKeys.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/Tasks.h"
#include "tests/support/TempHome.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using platform::settings::AppDefaults;
using testsupport::LoopbackServer;
using testsupport::runTask;

namespace {

class KordalTest : public testsupport::TempHomeTest {
protected:
    KordalTest()
    {
        AppDefaults<QString>::setValueForKey(QStringLiteral("0123456789abcdef"), platform::settings::keys::webServiceCipherKey);
        AppDefaults<QString>::setValueForKey(QStringLiteral("fedcba9876543210"), platform::settings::keys::webServiceCipherIV);
        server.serve("/api/m3u/" + deviceToken() + "/register", "ok");
    }

    std::string deviceToken() { return device.getOrCreate().toStdString(); }
    M3U::Token makeToken(M3U::Token::Key key)
    {
        return M3U::Token(key, std::make_shared<platform::FileKeychain>(home.path() + QStringLiteral("/keychain.json")),
                          std::make_shared<platform::CloudKeyValueStore>(home.path() + QStringLiteral("/cloud.json")));
    }

    LoopbackServer server;
    M3U::Token device = makeToken(M3U::Token::Key::device);
    M3U::Kordal kordal{QUrl(server.baseUrl() + QStringLiteral("/api?stale=1"))};
};

TEST_F(KordalTest, RegisterSendsTheStoredTokenWithOnlyTheRequestToken)
{
    runTask(kordal.registerToken(device));
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, "/api/m3u/" + deviceToken() + "/register");
    ASSERT_EQ(requests[0].params.size(), 1u);
    EXPECT_FALSE(requests[0].param("k").empty());
    EXPECT_EQ(requests[0].method, "GET");
}

TEST_F(KordalTest, SubscribePostsTitleAndTheFullPlaylistUrl)
{
    server.serve("/api/m3u/" + deviceToken() + "/subscribe", "");
    runTask(kordal.subscribe(QUrl(QStringLiteral("http://host.test/list.m3u?user=a&pass=b")), QStringLiteral("News"), device));
    const auto requests = server.requests("/api/m3u/" + deviceToken() + "/subscribe");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].header("Content-Type"), "application/json; charset=UTF-8");
    const QJsonObject body = QJsonDocument::fromJson(QByteArray::fromStdString(requests[0].body)).object();
    EXPECT_EQ(body.size(), 2);
    EXPECT_EQ(body.value(QStringLiteral("title")).toString(), QStringLiteral("News"));
    EXPECT_EQ(body.value(QStringLiteral("url")).toString(), QStringLiteral("http://host.test/list.m3u?user=a&pass=b"));
}

TEST_F(KordalTest, NothingIsSentWithoutATokenOrWhileTheServiceIsOff)
{
    M3U::Token fresh = M3U::Token(M3U::Token::Key::device,
        std::make_shared<platform::FileKeychain>(home.path() + QStringLiteral("/other-keychain.json")),
        std::make_shared<platform::CloudKeyValueStore>(home.path() + QStringLiteral("/cloud.json")));
    runTask(kordal.subscribe(QUrl(QStringLiteral("http://host.test/a.m3u")), QStringLiteral("A"), fresh));
    EXPECT_TRUE(server.requests().empty());

    // Off: the per-device token is still made, as it is this device's identity.
    M3U::Kordal off{QUrl()};
    runTask(off.registerToken(fresh));
    EXPECT_TRUE(fresh.storedValue().has_value());
    EXPECT_TRUE(server.requests().empty());

    AppDefaults<QString>::setValueForKey(QString(), platform::settings::keys::webServiceCipherKey);
    EXPECT_FALSE(kordal.isConfigured());
    runTask(kordal.registerToken(device));
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(KordalTest, AnErrorStatusIsAFailure)
{
    LoopbackServer::Reply failure;
    failure.status = 500;
    server.serve("/api/m3u/" + deviceToken() + "/unsubscribe", failure);
    EXPECT_THROW(runTask(kordal.unsubscribe(QUrl(QStringLiteral("http://host.test/a.m3u")), device)), M3U::KordalError);
}

TEST_F(KordalTest, TokensPersistAndTheSharedOneComesFromTheCloudStore)
{
    const QString first = device.getOrCreate();
    EXPECT_EQ(first.size(), 36);
    EXPECT_EQ(first, first.toUpper());
    EXPECT_EQ(makeToken(M3U::Token::Key::device).getOrCreate(), first);

    // Another device of the same user made the shared token; it arrived through the cloud store.
    platform::CloudKeyValueStore(home.path() + QStringLiteral("/cloud.json")).setString(QStringLiteral("icloud"), QStringLiteral("USER-TOKEN"));
    M3U::Token shared = makeToken(M3U::Token::Key::shared);
    EXPECT_EQ(shared.getOrCreate(), QStringLiteral("USER-TOKEN"));
    EXPECT_FALSE(platform::FileKeychain(home.path() + QStringLiteral("/keychain.json")).value(QStringLiteral("icloud")).has_value());
}

} // namespace
