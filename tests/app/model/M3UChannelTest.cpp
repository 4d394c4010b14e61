#include "tests/support/PlaylistRecords.h"
#include "app/model/M3UChannel.h"
#include "app/model/M3UChannelLink.h"
#include "app/model/PlayableAddress.h"

#include <gtest/gtest.h>

#include <QTimeZone>

using M3U::Channel;
using M3U::TextMap;

namespace {

Channel sampleChannel()
{
    Channel channel = testsupport::richChannel();
    channel.id = 7;
    channel.playlistId = 42;
    return channel;
}

} // namespace

TEST(TextMapTest, KeepsKeysSortedReplacesAndWritesStoredJson)
{
    TextMap map;
    map.insert("tvg-name", "B/C");
    map.insert("group-title", "Ünïcode \"quoted\"\n");
    map.insert("tvg-name", "second");
    EXPECT_EQ(map.size(), 2);
    EXPECT_EQ(map.value(u"tvg-name"), "second");
    EXPECT_FALSE(map.find(u"missing").has_value());
    EXPECT_EQ(map.begin()->first, "group-title");
    EXPECT_EQ(map.toJsonText(), QStringLiteral(R"({"group-title":"Ünïcode \"quoted\"\n","tvg-name":"second"})"));

    TextMap slashes{{"a", "x/y"}};
    EXPECT_EQ(slashes.toJsonText(), QStringLiteral(R"({"a":"x\/y"})"));
    EXPECT_EQ(TextMap::fromJsonText(slashes.toJsonText()), slashes);
    EXPECT_EQ(TextMap::fromJsonText(map.toJsonText()), map);
    EXPECT_EQ(TextMap().toJsonText(), "{}");
    EXPECT_FALSE(TextMap::fromJsonText(R"({"a":1})").has_value());
    EXPECT_FALSE(TextMap::fromJsonText("[]").has_value());
}

TEST(M3UChannelTest, EqualityComparesEveryFieldHashingOnlyIdentity)
{
    const Channel base = sampleChannel();
    Channel retitled = base;
    retitled.title = "Other";
    EXPECT_NE(base, retitled);
    EXPECT_EQ(qHash(base), qHash(retitled));

    Channel played = base;
    played.datePlayed = played.datePlayed->addSecs(60);
    EXPECT_NE(base, played);
    EXPECT_EQ(qHash(base, 1), qHash(played, 1));

    Channel moved = base;
    moved.urlString = "http://elsewhere";
    EXPECT_NE(qHash(base), qHash(moved));
    Channel unstored = base;
    unstored.id.reset();
    EXPECT_NE(base, unstored);
    EXPECT_NE(qHash(base), qHash(unstored));
    EXPECT_EQ(std::hash<Channel>()(base), qHash(base));
}

TEST(M3UChannelTest, HttpAttributesReadByKey)
{
    Channel channel;
    EXPECT_FALSE(channel.httpReferrer());
    channel.httpAttributes = {{"http-user-agent", "VLC/3"}, {"http-referrer", ""}};
    EXPECT_EQ(channel.httpUserAgent(), QString("VLC/3"));
    EXPECT_EQ(channel.httpReferrer(), QString(""));
}

TEST(M3UChannelLinkTest, ReadsLinksOfAUrlString)
{
    struct Expected {
        QString des;
        QString url;
    };
    const struct {
        QString text;
        QList<Expected> links;
    } cases[] = {
        {"", {}},
        {"###", {}},
        {"http://host/live.m3u8", {{"", "http://host/live.m3u8"}}},
        {"http://user:pw@host/live", {{"", "http://user:pw@host/live"}}},
        {"Backup HD@http://host/b", {{"Backup HD", "http://host/b"}}},
        {"a@b@http://host/c", {}},
        {"http://host/a#Alt@http://host/b", {{"", "http://host/a"}, {"Alt", "http://host/b"}}},
        {"http://host/a##http://host/b", {{"", "http://host/a"}, {"", "http://host/b"}}},
        {"http://host/page#frag", {{"", "http://host/page"}, {"", "frag"}}},
        {"svn+ssh://host/x", {{"", "svn+ssh://host/x"}}},
        // A label after a "$" that ends the address describes the link and is no part of it.
        {"http://host:8890/bysid/79$LR•IPV4『线路169』",
         {{"LR•IPV4『线路169』", "http://host:8890/bysid/79"}}},
        {"http://host/live.m3u8?token=1$HD", {{"HD", "http://host/live.m3u8?token=1"}}},
        {"http://host/a$one#http://host/b$two", {{"one", "http://host/a"}, {"two", "http://host/b"}}},
        {"Main@http://host/a$label", {{"Main", "http://host/a"}}},
        {"http://host/a$", {{"", "http://host/a"}}},
        // A "$" that a "/" follows is in the path; one in the user information is too.
        {"https://host/shls/LIVE$BFM2/index.m3u8?start=1", {{"", "https://host/shls/LIVE$BFM2/index.m3u8?start=1"}}},
        {"http://u:pa$s@host", {{"", "http://u:pa$s@host"}}},
        {"http://u:pa$s@host/live/1", {{"", "http://u:pa$s@host/live/1"}}},
    };
    for (const auto& c : cases) {
        const auto links = Channel::Link::links(c.text);
        ASSERT_EQ(links.size(), c.links.size()) << c.text.toStdString();
        for (qsizetype i = 0; i < links.size(); ++i) {
            EXPECT_EQ(links[i].des, c.links[i].des) << c.text.toStdString();
            EXPECT_EQ(links[i].url.toString(), c.links[i].url) << c.text.toStdString();
        }
    }
    EXPECT_FALSE(Channel::Link::fromString(""));
    EXPECT_FALSE(Channel::Link::fromString("desc@"));
}

TEST(PlayableAddress, LocalFilesOnlyFromAPlaylistReadFromALocalFile)
{
    const QUrl picked = QUrl::fromLocalFile(QStringLiteral("/home/user/list.m3u"));
    const QUrl fetched(QStringLiteral("http://lists.example/list.m3u"));
    const struct {
        const char* address;
        QUrl playlist;
        bool playable;
    } cases[] = {
        {"file:///home/user/film.mkv", picked, true},
        {"file:///home/user/film.mkv", fetched, false},
        {"FILE:///etc/passwd", fetched, false},
        {"http://s.example/live/1.ts", fetched, true},
        {"http://s.example/live/1.ts", picked, true},
        {"rtsp://s.example/cam", fetched, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(model::isPlayableAddress(QUrl(QString::fromUtf8(c.address)), c.playlist), c.playable)
            << c.address << " from " << c.playlist.toString().toStdString();
}

