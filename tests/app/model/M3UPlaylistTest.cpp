#include "app/model/M3UChannel.h"
#include "app/model/M3UError.h"
#include "app/model/M3UPlaylist.h"
#include "platform/sql/StoredJson.h"

#include "tests/support/TestClock.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QTimeZone>

using namespace M3U;

namespace {

QJsonObject parse(const char* json)
{
    return QJsonDocument::fromJson(json).object();
}

} // namespace

TEST(M3UPlaylistTest, NewPlaylistTakesTitleFromUrlAndNewConfiguration)
{
    const QDateTime now(QDate(2025, 1, 2), QTime(3, 4, 5), QTimeZone::utc());
    testsupport::ScopedTestClock clock(std::make_shared<testsupport::TestClock>(now));

    const Playlist fromFile = Playlist::make(PlaylistType::m3u, QUrl("http://host/lists/my.list.m3u8?x=1"),
                                             std::nullopt, 3, std::nullopt, 0xFF0000, false);
    EXPECT_EQ(fromFile.title, "my.list");
    EXPECT_FALSE(fromFile.id);
    EXPECT_EQ(fromFile.created, now);
    EXPECT_EQ(fromFile.updated, now);
    EXPECT_EQ(fromFile.order, 3);
    EXPECT_EQ(fromFile.configuration, PlaylistConfiguration());
    EXPECT_TRUE(fromFile.profile.isEmpty());

    EXPECT_EQ(Playlist::make(PlaylistType::m3u, QUrl("http://h/a.m3u"), QString("  "), 1, std::nullopt, 0, true).title, "  ");
    EXPECT_EQ(Playlist::make(PlaylistType::m3u, QUrl("http://h/a.m3u"), QString(""), 1, std::nullopt, 0, true).title, "a");
    const QDateTime earlier = now.addDays(-1);
    EXPECT_EQ(Playlist::make(PlaylistType::m3u, QUrl("http://h/a"), std::nullopt, 1, earlier, 0, true).created, earlier);

    const QString stored = platform::sql::StoredJson::text(PlaylistConfiguration().toJson());
    EXPECT_EQ(stored, R"({"extm3uAttributes":{},"groups":[],"numOfChannels":0,"rated":0,"shouldShowChannelThumbnail":true,"size":-1})");
}

TEST(M3UPlaylistTest, ConfigurationJsonRoundTripAndRequiredKeys)
{
    PlaylistConfiguration configuration;
    configuration.size = 1234567890123;
    configuration.numOfChannels = 5;
    configuration.etag = "W/\"abc\"";
    configuration.extm3uAttributes = {{"x-tvg-url", "http://epg/a.xml"}};
    configuration.refreshFrequency = RefreshFrequency::weekly;
    configuration.userAgent = "Agent";
    configuration.shouldShowChannelThumbnail = false;
    configuration.groups = {{"B", true}, {"A", false}};
    const QString text = platform::sql::StoredJson::text(configuration.toJson());
    EXPECT_EQ(text, R"({"etag":"W\/\"abc\"","extm3uAttributes":{"x-tvg-url":"http:\/\/epg\/a.xml"},)"
                    R"("groups":[{"enabled":true,"name":"B"},{"enabled":false,"name":"A"}],"numOfChannels":5,)"
                    R"("rated":0,"refreshFrequency":20,"shouldShowChannelThumbnail":false,"size":1234567890123,"userAgent":"Agent"})");
    EXPECT_EQ(PlaylistConfiguration::fromJson(QJsonDocument::fromJson(text.toUtf8()).object()), configuration);

    const char* good = R"({"size":-1,"numOfChannels":0,"rated":0,"extm3uAttributes":{},"shouldShowChannelThumbnail":true,"groups":[],"etag":null})";
    EXPECT_TRUE(PlaylistConfiguration::fromJson(parse(good)));
    const char* bad[] = {
        R"({"size":-1,"numOfChannels":0,"extm3uAttributes":{},"shouldShowChannelThumbnail":true,"groups":[]})",
        R"({"size":-1,"numOfChannels":0,"rated":0,"extm3uAttributes":{},"shouldShowChannelThumbnail":true,"groups":[],"refreshFrequency":15})",
        R"({"size":-1,"numOfChannels":0,"rated":0,"extm3uAttributes":{},"shouldShowChannelThumbnail":1,"groups":[]})",
        R"({"size":-1,"numOfChannels":0,"rated":0,"extm3uAttributes":{},"shouldShowChannelThumbnail":true,"groups":[{"name":"x"}]})",
        R"({"size":"-1","numOfChannels":0,"rated":0,"extm3uAttributes":{},"shouldShowChannelThumbnail":true,"groups":[]})",
        R"({"size":-1,"numOfChannels":0,"rated":0,"extm3uAttributes":{"a":2},"shouldShowChannelThumbnail":true,"groups":[]})",
    };
    for (const char* json : bad)
        EXPECT_FALSE(PlaylistConfiguration::fromJson(parse(json))) << json;
}

TEST(M3UPlaylistTest, EqualityAndHashCoverEveryField)
{
    Playlist a = Playlist::make(PlaylistType::m3u, QUrl("http://h/a.m3u"), std::nullopt, 1, std::nullopt, 0, false);
    a.configuration.groups = {{"A", true}, {"B", true}};
    Playlist profile = a;
    profile.profile.insert("x", "y");
    EXPECT_NE(a, profile);
    EXPECT_NE(qHash(a), qHash(profile));
    Playlist reordered = a;
    reordered.configuration.groups = {{"B", true}, {"A", true}};
    EXPECT_NE(a, reordered);
    EXPECT_NE(qHash(a), qHash(reordered));
    EXPECT_EQ(qHash(a), qHash(Playlist(a)));
}

TEST(M3UPlaylistTest, GuideUrlsAndPortalCredentials)
{
    Playlist playlist;
    EXPECT_TRUE(playlist.tvgURLs().isEmpty());
    playlist.configuration.extm3uAttributes = {{"x-tvg-url", "http://a/epg.xml, http://b/epg.xml.gz,,\n"}};
    EXPECT_EQ(playlist.tvgURLs(), QList<QUrl>({QUrl("http://a/epg.xml"), QUrl("http://b/epg.xml.gz")}));

    playlist.url = QUrl("http://portal/c/?mac=00%3A1A&mac=other");
    EXPECT_FALSE(playlist.mac());
    EXPECT_FALSE(playlist.xtcCredentials());
    playlist.type = PlaylistType::stb;
    EXPECT_EQ(playlist.mac(), QString("00:1A"));
    playlist.url = QUrl("http://portal/c/?mac");
    EXPECT_FALSE(playlist.mac());
    playlist.url = QUrl("http://portal/c/?Mac=1");
    EXPECT_FALSE(playlist.mac());

    playlist.type = PlaylistType::xtc;
    playlist.url = QUrl("http://x:80");
    EXPECT_EQ(playlist.xtcCredentials(), std::pair(QString(), QString()));
    playlist.url = QUrl("http://x:80/?username=me&password=p%26w");
    EXPECT_EQ(playlist.xtcCredentials(), std::pair(QString("me"), QString("p&w")));
}

TEST(M3UPlaylistTest, GroupsFollowFirstAppearance)
{
    QList<Channel> channels(5);
    channels[0].attributes = {{"group-title", "B"}};
    channels[1].attributes = {{"group-title", "A"}};
    channels[2].attributes = {{"group-title", "B"}};
    channels[3].attributes = {{"tvg-id", "none"}};
    channels[4].attributes = {{"group-title", ""}};
    EXPECT_EQ(Group::groups(channels), QList<Group>({{"B", true}, {"A", true}, {"", true}}));
}

TEST(M3UPlaylistTest, EnumerationsDecodeOnlyTheirRawValues)
{
    EXPECT_EQ(playlistTypeFromRawValue(u"stb"), PlaylistType::stb);
    EXPECT_FALSE(playlistTypeFromRawValue(u"STB"));
    EXPECT_EQ(refreshFrequencyFromRawValue(30), RefreshFrequency::monthly);
    EXPECT_EQ(refreshFrequencyFromRawValue(0), RefreshFrequency::disabled);
    EXPECT_FALSE(refreshFrequencyFromRawValue(15));
    EXPECT_EQ(refreshInterval(RefreshFrequency::weekly), std::chrono::seconds(604800));
    EXPECT_FALSE(refreshInterval(RefreshFrequency::disabled));
    EXPECT_EQ(title(RefreshFrequency::daily), "Daily");
}

TEST(M3UErrorTest, FixedMessagesWithoutCredentials)
{
    EXPECT_EQ(M3UError::decodeData().message(), "Data cannot be decoded.");
    EXPECT_EQ(M3UError::decodeDataFoundHTML().message(), "Data cannot be decoded.");
    EXPECT_EQ(M3UError::encodeTypeUnsupport().message(), "Unsupported encode type.");
    EXPECT_EQ(M3UError::subscribePlaylistAlreadyExist().message(), "Playlist already subscribed.");
    EXPECT_EQ(M3UHTTPResponseError::notModified().message(), "Data not modified");

    const auto empty = M3UError::decodeWithEmptyChannels(QUrl("http://me:secret@host/get.php?username=me&password=secret"));
    EXPECT_EQ(empty.kind(), M3UError::Kind::decodeWithEmptyChannelsError);
    EXPECT_FALSE(empty.message().contains("secret")) << empty.message().toStdString();
    EXPECT_TRUE(empty.message().startsWith("No channels found in playlist for url 'http://host/get.php?username="));

    Playlist playlist;
    playlist.title = "Sports";
    playlist.url = QUrl("http://other");
    const auto nilId = M3UError::objectPlaylistUnexpectedNilId(playlist);
    EXPECT_EQ(nilId.message(), "Playlist id should be non nil for 'Sports'.");
    ASSERT_TRUE(nilId.playlist());
    EXPECT_EQ(nilId.playlist()->url, playlist.url);
}
