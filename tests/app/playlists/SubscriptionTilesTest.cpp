// The tile of a record this device does not open: what it shows when parts are missing, and its
// menus.
#include "app/playlists/SubscriptionGridItem.h"
#include "app/playlists/SubscriptionMenu.h"

#include "tests/app/playlists/PlaylistsFixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

using namespace playliststest;

namespace {

// The tiles are given this fixed moment as the present, so a relative date such as "Just Now"
// depends on the gap between it and the record's dateAdded and not on when the test runs.
const QDateTime now(QDate(2024, 3, 1), QTime(12, 0), QTimeZone::utc());

// Each record lacks a different part, and one table row states the title, the detail, whether
// there is a date and whether there is a menu. The menu needs a complete address to offer, so a
// tile can show a host and still have no menu.
TEST(SubscriptionTilesTest, MissingPartsShowDashesAndLeaveNoMenu)
{
    Subscription untitled = m3uRecord(1, "http://h/lists/sport.m3u", false, std::nullopt);
    untitled.dateAdded.reset();
    Subscription noURL = m3uRecord(2, "", true, std::nullopt, "No address");
    // The helper takes the address as a string, so the optional has to be emptied afterwards to
    // get a record with no address at all rather than an empty one.
    noURL.url.reset();
    Subscription file = m3uRecord(3, "file:///home/u/My%20List.m3u", false, std::nullopt, "File");
    // Twenty seconds before now is close enough to read "Just Now" in the last check.
    file.dateAdded = now.addSecs(-20);
    Subscription noPassword = xtcRecord(4, "http://tv.example:8080", "user", "", "Xtream");
    noPassword.password.reset();
    Subscription untitledXtream = xtcRecord(5, "http://tv.example:8080", "user", "pass", "");
    untitledXtream.title.reset();
    const Subscription portal = stbRecord(6, "http://portal.example/c/", "00:1A:79:00:00:01", "Portal");

    struct Row {
        Subscription record;
        const char* title;
        const char* origin;
        bool dated;
        bool menu;
    };
    // For a playlist the origin is the last part of the path, decoded, so My%20List.m3u shows as
    // "My List.m3u". For an account or a portal it is the host alone, so port 8080 is left out.
    const Row table[] = {
        {untitled, "--", "sport.m3u", false, true},
        {noURL, "No address", "--", true, false},
        {file, "File", "My List.m3u", true, true},
        {noPassword, "Xtream", "tv.example", true, false},
        {untitledXtream, "--", "tv.example", true, false}, // an account without a title has no address
        {portal, "Portal", "portal.example", true, true},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(row.title);
        SubscriptionGridItem tile;
        tile.configure({row.record, now});
        EXPECT_EQ(tile.face().title, QString::fromUtf8(row.title));
        EXPECT_EQ(tile.face().detail, QString::fromUtf8(row.origin));
        // Both sides are booleans: a dated row passes with any text except the dashes, so the
        // table does not depend on a date format.
        EXPECT_EQ(tile.face().date == QStringLiteral("--"), !row.dated);
        EXPECT_EQ(SubscriptionMenu::contextMenu(row.record, {}).has_value(), row.menu);
    }
    SubscriptionGridItem recent;
    recent.configure({file, now});
    EXPECT_EQ(recent.face().date, QStringLiteral("Just Now"));
}

TEST(SubscriptionTilesTest, RestoringShowsTheSpinnerInsteadOfTheCloudOnTheSameCard)
{
    const Subscription shared = m3uRecord(1, "http://h/a.m3u", true, std::nullopt, "Shared");
    SubscriptionGridItem tile;
    // The last two values are the restoring state and the dark appearance. Restoring wins over the
    // cloud even though this record is a shared one.
    tile.configure({shared, now, true, false});
    EXPECT_TRUE(tile.face().busy);
    EXPECT_FALSE(tile.showsCloud());
    EXPECT_FALSE(tile.face().border) << "light appearance: no border";
    const QColor light = tile.face().background;
    // The same tile is configured a second time, so this call has to clear the busy state left by
    // the first.
    tile.configure({shared, now, false, true});
    EXPECT_TRUE(tile.showsCloud());
    EXPECT_EQ(tile.face().cloudSymbol, QStringLiteral("icloud.fill"));
    EXPECT_TRUE(tile.face().border);
    EXPECT_EQ(tile.face().background, light) << "the card is dark whatever the appearance";
    tile.configure({m3uRecord(2, "http://h/b.m3u", false, std::nullopt), now});
    EXPECT_EQ(tile.face().cloudSymbol, QStringLiteral("icloud.slash.fill"));
}

TEST(SubscriptionTilesTest, CopyURLCopiesTheWholeAddressUnderAMaskedHeader)
{
    const Subscription account = xtcRecord(1, "http://tv.example:8080", "user", "s3cret", "Xtream");
    bool removed = false;
    // The remove handler holds a reference to the local flag, so the menu must not be used after
    // this test returns.
    const auto menu = SubscriptionMenu::contextMenu(account, [&] { removed = true; });
    ASSERT_TRUE(menu);
    const ui::Menu& section = menu->children.first().menu();
    EXPECT_FALSE(section.title.contains(QStringLiteral("s3cret"))) << section.title.toStdString();
    EXPECT_TRUE(section.title.contains(QStringLiteral("tv.example")));
    ASSERT_EQ(section.children.size(), 2);
    EXPECT_EQ(section.children[0].action().title, QStringLiteral("Copy URL"));
    // The handler is called directly, as a click on the item would do, and replaces what the
    // clipboard held.
    section.children[0].action().handler();
    const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(copied && copied->hasUrls());
    EXPECT_EQ(copied->urls().first(), *account.playlistURL());
    // The password is masked in the header only; the copied address has to keep it, or it would
    // not open the playlist elsewhere.
    EXPECT_TRUE(copied->urls().first().toString().contains(QStringLiteral("s3cret")));
    EXPECT_TRUE(section.children[1].action().destructive);
    section.children[1].action().handler();
    EXPECT_TRUE(removed);

    const ui::Menu info = SubscriptionMenu::infoMenu();
    EXPECT_EQ(info.children.first().menu().title, QStringLiteral("Access Limited"));
}

} // namespace
