// Channel to player: the items, headers and deinterlacing every screen gives the player.
#include "app/playback/ChannelPlayback.h"

#include "platform/settings/AppDefaults.h"
#include "platform/settings/SettingsKeys.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

namespace keys = platform::settings::keys;
using platform::settings::UserDefaults;

namespace {

// Tests the step from a stored channel to what the player receives. Settings are reached through
// the shared standard object, so a test that changes a value in a loop must also clear it.
class ChannelPlaybackTest : public testsupport::TempHomeTest {
protected:
    UserDefaults& settings = UserDefaults::standard();

    static M3U::Channel channel(QString urlString)
    {
        M3U::Channel c;
        c.title = QStringLiteral("News");
        c.urlString = std::move(urlString);
        return c;
    }
    // Has a remote address, which matters for local links, and a title that shows up as the artist
    // of each item.
    static M3U::Playlist playlist()
    {
        M3U::Playlist p;
        p.title = QStringLiteral("Home");
        p.url = QUrl(QStringLiteral("http://h/list.m3u"));
        return p;
    }
};

// One address field can hold several links, separated by #, and a link may have a label before an
// @. Here backup@ is dropped and two items result, which share title, artist and logo.
TEST_F(ChannelPlaybackTest, EveryLinkBecomesAnItemOfTheSameChannel)
{
    M3U::Channel c = channel(QStringLiteral("http://a/1.m3u8#backup@http://b/2.ts"));
    c.attributes.insert(QStringLiteral("tvg-logo"), QStringLiteral("http://img/logo.png"));
    const auto playback = M3U::channelPlayback(c, playlist(), settings);

    ASSERT_EQ(playback.items.size(), 2u);
    EXPECT_EQ(playback.items[0]->meta.assetURL, QUrl("http://a/1.m3u8"));
    EXPECT_EQ(playback.items[1]->meta.assetURL, QUrl("http://b/2.ts"));
    for (const auto& item : playback.items) {
        EXPECT_EQ(item->meta.title, "News");
        EXPECT_EQ(item->meta.artist, "Home");
        EXPECT_TRUE(item->meta.isLiveStream);
        EXPECT_EQ(item->meta.mediaType, orvane::NowPlayingMediaType::none);
        EXPECT_TRUE(item->meta.artwork);
        EXPECT_EQ(item->artworkURL, QUrl("http://img/logo.png"));
    }

    c.attributes.insert(QStringLiteral("tvg-logo"), QString()); // no URL
    // The artist is the playlist's title, so without a playlist it stays unset rather than empty.
    const auto withoutPlaylist = M3U::channelPlayback(c, std::nullopt, settings);
    EXPECT_EQ(withoutPlaylist.items[0]->meta.artist, std::nullopt);
    EXPECT_EQ(withoutPlaylist.items[0]->artworkURL, std::nullopt);
    // Text that is no usable address gives no artwork URL, just like the null value above.
    c.attributes.insert(QStringLiteral("tvg-logo"), QStringLiteral("not a url"));
    EXPECT_EQ(M3U::channelPlayback(c, std::nullopt, settings).items[0]->artworkURL, std::nullopt);
    // An empty address gives no items at all, so a caller must check before taking the first.
    EXPECT_TRUE(M3U::channelPlayback(channel(QString()), playlist(), settings).items.empty());
}

// The address ends at the dollar sign; the rest is a label and must not be sent to the server.
TEST_F(ChannelPlaybackTest, ALabelAfterTheAddressIsNotPlayed)
{
    const auto playback = M3U::channelPlayback(channel(QStringLiteral("http://h:8890/bysid/79$LR•IPV4")), playlist(), settings);
    ASSERT_EQ(playback.items.size(), 1u);
    EXPECT_EQ(playback.items[0]->meta.assetURL, QUrl("http://h:8890/bysid/79"));
}

// The channel has one local and one remote link. Only a playlist that was itself read from a local
// file may use the local one; a downloaded playlist, or none, leaves just the remote link.
TEST_F(ChannelPlaybackTest, LocalFilesPlayOnlyFromAPlaylistReadFromALocalFile)
{
    const M3U::Channel c = channel(QStringLiteral("file:///home/user/film.mkv#http://a/1.ts"));
    M3U::Playlist picked = playlist();
    picked.url = QUrl::fromLocalFile(QStringLiteral("/home/user/list.m3u"));
    EXPECT_EQ(M3U::channelPlayback(c, picked, settings).items.size(), 2u);
    const auto fetched = M3U::channelPlayback(c, playlist(), settings);
    ASSERT_EQ(fetched.items.size(), 1u);
    EXPECT_EQ(fetched.items[0]->meta.assetURL, QUrl("http://a/1.ts"));
    EXPECT_EQ(M3U::channelPlayback(c, std::nullopt, settings).items.size(), 1u);
}

// The user agent is taken from the channel, then from the setting, then from the engine. A setting
// that is present but empty still counts as set, so an empty value is sent and not the engine's
// name.
TEST_F(ChannelPlaybackTest, TheChannelsHeadersWinOverTheSettingWhichWinsOverTheEngine)
{
    struct Case {
        const char* name;
        std::optional<QString> attribute;
        std::optional<QString> setting;
        // What the playback itself holds, unset when neither source gives a value; the next field
        // is what the player is told in that case too.
        std::optional<QString> userAgent;
        QString sentUserAgent;
    };
    const Case cases[] = {
        {"attribute and setting", QStringLiteral("Box/1"), QStringLiteral("Mine/2"), QStringLiteral("Box/1"), "Box/1"},
        {"setting only", std::nullopt, QStringLiteral("Mine/2"), QStringLiteral("Mine/2"), "Mine/2"},
        {"empty setting", std::nullopt, QString(), QString(), ""},
        {"neither", std::nullopt, std::nullopt, std::nullopt, "libmpv"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        M3U::Channel ch = channel(QStringLiteral("http://a/1.ts"));
        if (c.attribute)
            ch.httpAttributes.insert(QStringLiteral("http-user-agent"), *c.attribute);
        // A value stored by an earlier row would otherwise still apply, so rows without a setting
        // remove it.
        if (c.setting)
            settings.set(keys::mpvUserAgent, *c.setting);
        else
            settings.remove(keys::mpvUserAgent);
        const auto playback = M3U::channelPlayback(ch, playlist(), settings);
        EXPECT_EQ(playback.userAgent, c.userAgent);
        const auto options = playback.perFileOptions();
        // The option is looked for in every row, including the last, where userAgent is unset and
        // libmpv is passed explicitly.
        EXPECT_NE(std::find(options.begin(), options.end(), orvane::MPV::Option("user-agent", c.sentUserAgent)), options.end());
    }
}

TEST_F(ChannelPlaybackTest, ReferrerComesFromTheChannelAndDeinterlaceFromTheSettingWhenSet)
{
    M3U::Channel c = channel(QStringLiteral("http://a/1.ts"));
    auto playback = M3U::channelPlayback(c, playlist(), settings);
    EXPECT_EQ(playback.referrer, std::nullopt);
    // Unset is distinct from false: without a stored setting the playback makes no choice on
    // deinterlacing.
    EXPECT_EQ(playback.deinterlace, std::nullopt);
    const auto options = playback.perFileOptions();
    // The referrer option is present even when the channel has none, with an empty value.
    EXPECT_NE(std::find(options.begin(), options.end(), orvane::MPV::Option("referrer", "")), options.end());

    c.httpAttributes.insert(QStringLiteral("http-referrer"), QStringLiteral("http://portal/"));
    settings.set(keys::mpvDeinterlace, true);
    playback = M3U::channelPlayback(c, playlist(), settings);
    EXPECT_EQ(playback.referrer, "http://portal/");
    EXPECT_EQ(playback.deinterlace, true);
}

// The user name and password are known only from the playlist's query. In the stream address they
// are plain path segments, so they can be masked only by comparing with the playlist's address.
TEST_F(ChannelPlaybackTest, TheLogDescriptionHidesTheAccountsCredentialsInStreamPaths)
{
    M3U::Playlist account = playlist();
    account.url = QUrl(QStringLiteral("http://tv.example/get.php?username=acct7&password=pw9x&type=m3u_plus"));
    const auto playback = M3U::channelPlayback(channel(QStringLiteral("http://tv.example/live/acct7/pw9x/17.ts")), account, settings);
    EXPECT_EQ(playback.logDescription(), QStringLiteral("http://tv.example/live/***/***/17.ts"));
}

// Covers credentials before the host, a token and a password in a query, spread over two links.
TEST_F(ChannelPlaybackTest, TheLogDescriptionHidesCredentials)
{
    const auto playback = M3U::channelPlayback(
        channel(QStringLiteral("http://user:secret@a/live/1.ts?token=abc#http://b/2.ts?password=pw")), playlist(), settings);
    const QString text = playback.logDescription();
    // Host and path must remain, so that the text still tells which stream is meant.
    EXPECT_TRUE(text.contains("a/live/1.ts")) << text.toStdString();
    EXPECT_TRUE(text.contains("b/2.ts")) << text.toStdString();
    for (const char* secret : {"secret", "abc", "pw", "user"})
        EXPECT_FALSE(text.contains(QLatin1String(secret))) << secret << " in " << text.toStdString();
}

} // namespace
