// Where a channel's thumbnails are kept, computed from its playlist and links.
#include "app/indexing/M3UChannelThumbnailURLs.h"

#include "platform/crypto/Digest.h"

#include "tests/Orvane/OrvaneTestSupport.h"
#include "tests/support/TempHome.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {
M3U::Playlist playlist(const char* url)
{
    M3U::Playlist made;
    made.url = QUrl(QString::fromLatin1(url));
    return made;
}

M3U::Channel channel(const QString& urlString)
{
    M3U::Channel made;
    made.title = QStringLiteral("News");
    made.urlString = urlString;
    return made;
}

QString expected(const char* playlistURL, const char* linkURL)
{
    return QDir(orvane::QVConfig::indexingDirectory().value())
        .filePath(platform::crypto::md5(QString::fromLatin1(playlistURL)) + "/" + platform::crypto::md5(QString::fromLatin1(linkURL)) + ".png");
}

class M3UChannelThumbnailURLsTest : public testsupport::TempHomeTest {
protected:
    orvanetest::ScopedPlayerStorage storage;
};
} // namespace

TEST_F(M3UChannelThumbnailURLsTest, OneFilePerLinkInLinkOrderInThePlaylistsFolder)
{
    const auto p = playlist("http://127.0.0.1:1/p.m3u");
    const auto two = M3U::thumbnailURLs(channel("http://127.0.0.1:1/a.ts#HD@http://127.0.0.1:1/b.ts"), p);
    ASSERT_EQ(two.size(), 2);
    EXPECT_EQ(two[0].toLocalFile(), expected("http://127.0.0.1:1/p.m3u", "http://127.0.0.1:1/a.ts"));
    EXPECT_EQ(two[1].toLocalFile(), expected("http://127.0.0.1:1/p.m3u", "http://127.0.0.1:1/b.ts"));
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(two[0].toLocalFile()).path())); // computed, not made

    // One link in two playlists: two folders. Letter case is part of the link.
    const auto other = M3U::thumbnailURLs(channel("http://127.0.0.1:1/a.ts"), playlist("http://127.0.0.1:1/q.m3u"));
    ASSERT_EQ(other.size(), 1);
    EXPECT_NE(QFileInfo(other[0].toLocalFile()).path(), QFileInfo(two[0].toLocalFile()).path());
    EXPECT_EQ(QFileInfo(other[0].toLocalFile()).fileName(), QFileInfo(two[0].toLocalFile()).fileName());
    const auto upper = M3U::thumbnailURLs(channel("http://127.0.0.1:1/A.ts"), p);
    ASSERT_EQ(upper.size(), 1);
    EXPECT_NE(upper[0], two[0]);

    EXPECT_TRUE(M3U::thumbnailURLs(channel(QString()), p).isEmpty());
}
