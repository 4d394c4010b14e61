#include "app/model/MaskedLinkText.h"

#include "app/model/M3UPlaylist.h"

#include <gtest/gtest.h>

using M3U::LinkTextForm;
using M3U::maskedLinkText;

TEST(MaskedLinkTextTest, HidesCredentialsAndKeepsEverythingElse)
{
    struct Case {
        const char* link;
        const char* shown;
    };
    const Case cases[] = {
        {"http://tv.test/live/news.m3u8", "http://tv.test/live/news.m3u8"},
        {"http://ann:s3cret@tv.test:8080/a.ts", "http://••••@tv.test:8080/a.ts"},
        {"http://tv.test/get.php?username=ann&password=s3cret&type=m3u",
         "http://tv.test/get.php?username=••••&password=••••&type=m3u"},
        {"http://tv.test/play?MAC=00:1A:79:00:00:01&ch=5", "http://tv.test/play?MAC=••••&ch=5"},
        {"http://tv.test/s.m3u8?access_token=abc&play_token=def&q=1", "http://tv.test/s.m3u8?access_token=••••&play_token=••••&q=1"},
        {"http://tv.test/s.m3u8?password=&x", "http://tv.test/s.m3u8?password=&x"},
        // An Xtream stream address: /live/<user>/<password>/<id>.
        {"http://tv.test:80/live/ann/s3cret/1234.ts", "http://tv.test:80/live/••••/••••/1234.ts"},
        {"http://tv.test/movie/ann/s3cret/77.mkv", "http://tv.test/movie/••••/••••/77.mkv"},
        {"http://tv.test/series/ann/s3cret/9.mp4#t=3", "http://tv.test/series/••••/••••/9.mp4#t=3"},
        // Not an account: nothing follows the two segments.
        {"http://tv.test/live/news/hd", "http://tv.test/live/news/hd"},
        {"http://tv.test/a%20b/c.m3u8", "http://tv.test/a%20b/c.m3u8"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(maskedLinkText(QUrl(QString::fromUtf8(c.link))), QString::fromUtf8(c.shown)) << c.link;
}

TEST(MaskedLinkTextTest, DecodedFormAndKnownSecrets)
{
    EXPECT_EQ(maskedLinkText(QUrl("http://tv.test/caf%C3%A9/a%20b.m3u8?token=x%20y"), LinkTextForm::decoded),
              QString::fromUtf8("http://tv.test/café/a b.m3u8?token=••••"));
    // Percent-encoding that is no UTF-8 stays encoded rather than turning into replacement marks.
    EXPECT_EQ(maskedLinkText(QUrl("http://tv.test/%FF.ts"), LinkTextForm::decoded), "http://tv.test/%FF.ts");
    // The short Xtream form carries the account in the first two segments: only known secrets find it.
    EXPECT_EQ(maskedLinkText(QUrl("http://tv.test/ann/s3cret/12"), LinkTextForm::encoded, {{"ann", "s3cret"}}),
              QString::fromUtf8("http://tv.test/••••/••••/12"));
}

TEST(MaskedLinkTextTest, AnXtreamAccountsLinksHideTheAccountInEveryForm)
{
    M3U::Playlist account;
    account.type = M3U::PlaylistType::xtc;
    account.url = QUrl("http://tv.test:8080?username=ann&password=s3cret");
    M3U::Playlist list; // an account's list read as a plain playlist
    list.url = QUrl("http://tv.test/get.php?username=ann&password=s3cret&type=m3u_plus");
    const M3U::LinkSecrets ofAccount = M3U::LinkSecrets::of(account), ofList = M3U::LinkSecrets::of(list);
    struct Case {
        const char* link;
        const M3U::LinkSecrets* secrets;
        const char* shown;
    };
    const Case cases[] = {
        // The live form without a kind, whatever the account's names.
        {"http://tv.test:8080/ann/s3cret/1234", &ofAccount, "http://tv.test:8080/••••/••••/1234"},
        {"http://tv.test:8080/other/pass2/1234.ts", &ofAccount, "http://tv.test:8080/••••/••••/1234.ts"},
        {"http://tv.test/prefix/ann/s3cret/5", &ofAccount, "http://tv.test/prefix/••••/••••/5"},
        {"http://tv.test:8080/live/ann/s3cret/1234.ts", &ofAccount, "http://tv.test:8080/live/••••/••••/1234.ts"},
        {"http://tv.test/timeshift/ann/s3cret/60/2024-01-01:10-00/7.ts", &ofAccount,
         "http://tv.test/timeshift/••••/••••/60/2024-01-01:10-00/7.ts"},
        // Segments that are the account's names, wherever they stand.
        {"http://tv.test/ann/s3cret/1234", &ofList, "http://tv.test/••••/••••/1234"},
        {"http://cdn.test/hls/s3cret/ann/index.m3u8", &ofList, "http://cdn.test/hls/••••/••••/index.m3u8"},
        // Other playlists' links keep their paths.
        {"http://tv.test/news/hd/1234", &ofList, "http://tv.test/news/hd/1234"},
        {"http://tv.test/1234", &ofAccount, "http://tv.test/1234"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(maskedLinkText(QUrl(QString::fromUtf8(c.link)), LinkTextForm::encoded, *c.secrets), QString::fromUtf8(c.shown))
            << c.link;
}
