// The pure rules of the channel panel: ages, filters, recents, the wide/tall choice, card sizes,
// bar heights, paging and the track cards' rows.
#include "app/player/AdaptiveStackView.h"
#include "app/player/FakeNavigationBar.h"
#include "app/player/M3UOSDPlaylistMenus.h"
#include "app/player/M3UOSDPlaylistView.h"
#include "app/player/PagingContainer.h"
#include "app/player/PlaybackInfoView.h"
#include "app/player/RelativeAgeText.h"

#include <QTimeZone>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using orvane::MPVTrack;

namespace {

M3U::Recent recent(int index, const QString& title, std::optional<qint64> playlistId, std::optional<QDateTime> played = {})
{
    M3U::Recent made;
    made.channel.id = 100 + index;
    made.channel.index = index;
    made.channel.title = title;
    made.channel.playlistId = playlistId;
    made.channel.datePlayed = played;
    return made;
}

QStringList titlesOf(const ui::Menu& menu)
{
    QStringList titles;
    for (const ui::MenuElement& element : menu.children) {
        if (element.kind() == ui::MenuElement::Kind::Action)
            titles << element.action().title + (element.action().subtitle.isEmpty() ? "" : " | " + element.action().subtitle);
        else if (element.kind() == ui::MenuElement::Kind::Menu)
            titles << "[" + element.menu().title + "]" << titlesOf(element.menu());
    }
    return titles;
}

} // namespace

TEST(RelativeAgeTextTest, CompactAgesInThePastAndTheFuture)
{
    const QDateTime now(QDate(2025, 3, 1), QTime(12, 0), QTimeZone::utc());
    const struct {
        qint64 seconds;
        const char* text;
    } cases[] = {{0, "01m"},     {60, "01m"},    {61, "01m"},     {120, "02m"},        {3599, "59m"},
                 {3600, "01h"},  {86400, "24h"}, {86401, "01d"},  {100 * 86400, "100d"}};
    for (const auto& c : cases) {
        EXPECT_EQ(relativeAgeText(now.addSecs(-c.seconds), now), c.text) << c.seconds << " s ago";
        EXPECT_EQ(relativeAgeText(now.addSecs(c.seconds), now), c.text) << c.seconds << " s ahead";
    }
}

TEST(PlaylistFiltersTest, MenuChoicesKeepAtMostOneFilterOn)
{
    // An empty choice is the favourites button; a name is that group.
    const struct {
        PlaylistFilters before;
        QString choice;
        PlaylistFilters after;
    } cases[] = {
        {{"News", true}, "News", {std::nullopt, true}}, // same group: cleared, favourites kept
        {{"News", true}, "Sport", {"Sport", false}},    // another: set, favourites off
        {{std::nullopt, false}, "Sport", {"Sport", false}},
        {{"News", false}, "", {std::nullopt, true}}, // favourites: group cleared, flipped
        {{std::nullopt, true}, "", {std::nullopt, false}},
        {{QStringLiteral("Cine\u0301"), false}, QStringLiteral("Cin\u00E9"), {std::nullopt, false}}, // equal texts
    };
    for (const auto& c : cases) {
        const PlaylistFilters after = c.choice.isEmpty() ? c.before.togglingFavorites() : c.before.choosingCategory(c.choice);
        EXPECT_EQ(after, c.after) << c.before.category.value_or("-").toStdString() << " / " << c.choice.toStdString();
    }
    // The icon is the filled one exactly while a filter is on.
    EXPECT_EQ(M3UOSDPlaylistMenus::filterSymbol({}), "line.3.horizontal.decrease.circle");
    EXPECT_EQ(M3UOSDPlaylistMenus::filterSymbol({"News", false}), "line.3.horizontal.decrease.circle.fill");
    EXPECT_EQ(M3UOSDPlaylistMenus::filterSymbol({std::nullopt, true}), "line.3.horizontal.decrease.circle.fill");
}

TEST(PlaylistFiltersTest, FilterMenuChecksTheGroupAndAppliesChoices)
{
    QList<M3U::Category> categories;
    for (const QString& name : {QStringLiteral("News"), QStringLiteral("Sport")}) {
        M3U::Category category;
        M3U::Channel channel;
        channel.attributes.insert(QStringLiteral("group-title"), name);
        category.collections = {M3U::Collection{QUuid::createUuid(), {channel}, true}};
        category.numberOfChannels = name == "News" ? 12 : 3;
        categories << category;
    }
    std::optional<PlaylistFilters> applied;
    const ui::Menu menu = M3UOSDPlaylistMenus::filterMenu(categories, {"Sport", false}, [&](const PlaylistFilters& f) { applied = f; });
    ASSERT_EQ(menu.children.size(), 1);
    const ui::Menu& section = menu.children[0].menu();
    EXPECT_EQ(section.title, "Filter");
    const ui::Menu& groups = section.children[0].menu();
    EXPECT_EQ(groups.title, "Groups");
    EXPECT_EQ(groups.image, "checkmark");
    // The group items are made only when the submenu opens.
    ASSERT_EQ(groups.children.size(), 1);
    ASSERT_EQ(groups.children[0].kind(), ui::MenuElement::Kind::Deferred);
    QList<ui::MenuElement> items;
    groups.children[0].provider()([&](QList<ui::MenuElement> made) { items = std::move(made); });
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].action().title, "News (12)");
    EXPECT_EQ(items[0].action().image, "");
    EXPECT_EQ(items[1].action().title, "Sport (3)");
    EXPECT_EQ(items[1].action().image, "checkmark");
    items[0].action().handler();
    EXPECT_EQ(applied, (PlaylistFilters{"News", false}));
    const ui::MenuAction& favorites = section.children[1].action();
    EXPECT_EQ(favorites.title, "Favorites");
    EXPECT_EQ(favorites.image, "star");
    favorites.handler();
    EXPECT_EQ(applied, (PlaylistFilters{std::nullopt, true}));
    const ui::Menu unfiltered = M3UOSDPlaylistMenus::filterMenu(categories, {std::nullopt, true}, [](const PlaylistFilters&) {});
    EXPECT_EQ(unfiltered.children[0].menu().children[0].menu().image, "");
    EXPECT_EQ(unfiltered.children[0].menu().children[1].action().image, "star.fill");
}

TEST(RecentsMenuTest, FiveNewestOfThisPlaylistWithTheirAges)
{
    const QDateTime now(QDate(2025, 3, 1), QTime(12, 0), QTimeZone::utc());
    const auto none = [](const M3U::Channel&) {};
    EXPECT_TRUE(M3UOSDPlaylistMenus::recentsMenu(std::nullopt, 1, now, none).children.isEmpty()) << "before the first result";
    EXPECT_EQ(titlesOf(M3UOSDPlaylistMenus::recentsMenu(QList<M3U::Recent>{recent(1, "Elsewhere", 2)}, 1, now, none)),
              QStringList{"[Recents]"});

    QList<M3U::Recent> history;
    for (int i = 0; i < 8; ++i) {
        history << recent(i, QStringLiteral("Ch%1").arg(i), 1, now.addSecs(-120 * (i + 1)));
        history << recent(50 + i, QStringLiteral("Other%1").arg(i), 2, now);
    }
    history.insert(0, recent(6, "News", 1)); // never dated: no age
    std::optional<M3U::Channel> chosen;
    const ui::Menu menu = M3UOSDPlaylistMenus::recentsMenu(history, 1, now, [&](const M3U::Channel& c) { chosen = c; });
    EXPECT_EQ(titlesOf(menu), QStringList({"[Recents]", "007 News", "001 Ch0 | 02m", "002 Ch1 | 04m", "003 Ch2 | 06m", "004 Ch3 | 08m"}));
    menu.children[0].menu().children[1].action().handler();
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->title, "Ch0");
    // Two absent playlist ids are equal.
    EXPECT_EQ(M3UOSDPlaylistMenus::recentsOfPlaylist({recent(1, "A", std::nullopt), recent(2, "B", 3)}, std::nullopt).size(), 1);
}

TEST(PanelLayoutTest, WideOrTallWithTheirClosedOffsets)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(M3UOSDPlaylistView::isWide(QSizeF(750, 1000)));
    EXPECT_FALSE(M3UOSDPlaylistView::isWide(QSizeF(749, 1000)));
    EXPECT_TRUE(M3UOSDPlaylistView::isWide(QSizeF(0, 0))) << "not a number: wide";
    EXPECT_TRUE(M3UOSDPlaylistView::isWide(QSizeF(nan, 10)));
    EXPECT_EQ(M3UOSDPlaylistView::offset({750, 1000}, true, false), QPoint(-750, 0));
    EXPECT_EQ(M3UOSDPlaylistView::offset({749, 1000}, false, false), QPoint(0, 1000));
    EXPECT_EQ(M3UOSDPlaylistView::offset({749, 1000}, false, true), QPoint(0, 0));
    EXPECT_EQ(M3UOSDPlaylistView::paneOffset(false, 400), 402);
    EXPECT_EQ(M3UOSDPlaylistView::paneOffset(true, 400), 0);
    EXPECT_EQ(M3UOSDPlaylistView::listShift(true, 400), -100);
    EXPECT_EQ(M3UOSDPlaylistView::listShift(false, 400), 0);
}

TEST(PanelLayoutTest, CardsAreCappedBesideAndBelowTheTapArea)
{
    const struct {
        QSize area;
        bool horizontal;
        QRect card;
    } cases[] = {
        {{1280, 720}, true, {10, 10, 400, 700}}, // capped at 400 beside the area
        {{600, 720}, true, {10, 10, 280, 700}},  // half the width when that is less
        {{390, 844}, false, {10, 432, 370, 402}}, // the lower half, the whole width
        {{1000, 800}, false, {10, 410, 500, 380}}, // capped at 500 below the area
    };
    for (const auto& c : cases)
        EXPECT_EQ(AdaptiveStackView::cardRect(c.area, c.horizontal), c.card) << c.area.width() << "x" << c.area.height();
    EXPECT_EQ(FakeNavigationBar::barHeight(FakeNavigationBar::Size::small), 44);
    EXPECT_EQ(FakeNavigationBar::barHeight(FakeNavigationBar::Size::medium), 54);
    EXPECT_EQ(FakeNavigationBar::barHeight(FakeNavigationBar::Size::large), 64);
    EXPECT_EQ(PagingContainer::nearestPage(0, 700, 3), 0);
    EXPECT_EQ(PagingContainer::nearestPage(349, 700, 3), 0);
    EXPECT_EQ(PagingContainer::nearestPage(350, 700, 3), 1);
    EXPECT_EQ(PagingContainer::nearestPage(5000, 700, 3), 2);
    EXPECT_EQ(PagingContainer::nearestPage(100, 700, 0), 0);
}

TEST(TrackRowsTest, RowsFollowTheFieldsThatArePresent)
{
    using Kind = PlaybackInfoView::TrackKind;
    MPVTrack audio(2, MPVTrack::TrackType::audio, false, false, true, false);
    audio.codec = "aac";
    for (auto [rate, text] : {std::pair{48000, "48 kHZ"}, {44100, "44 kHZ"}, {22050, "22 kHZ"}}) {
        audio.demuxSamplerate = rate;
        EXPECT_EQ(PlaybackInfoView::rows(audio, Kind::audio, "128 kbps").last(), (PlaybackInfoView::Row{"Sample Rate", text}));
    }
    EXPECT_EQ(PlaybackInfoView::rows(audio, Kind::audio, "128 kbps"),
              (QList<PlaybackInfoView::Row>{{"Title", "#2"}, {"Properties", "Selected"}, {"Codec", "aac"},
                                            {"Bit Rate", "128 kbps"}, {"Sample Rate", "22 kHZ"}}));

    MPVTrack video(1, MPVTrack::TrackType::video, true, true, false, false);
    video.title = "Main";
    video.demuxW = 1920;
    video.demuxFps = 25.0;
    // Not selected: no bit rate; no height: no resolution; default wins over forced.
    EXPECT_EQ(PlaybackInfoView::rows(video, Kind::video, "2 Mbps"),
              (QList<PlaybackInfoView::Row>{{"Title", "Main"}, {"Properties", "Default"}, {"FPS", "25.0"}}));
    video.demuxH = 1080;
    video.isSelected = true;
    video.isDefault = video.isForced = false;
    video.demuxFps = 29.97;
    EXPECT_EQ(PlaybackInfoView::rows(video, Kind::video, std::nullopt),
              (QList<PlaybackInfoView::Row>{{"Title", "Main"}, {"Properties", "Selected"}, {"Resolution", "1920 \u2715 1080"}, {"FPS", "29.97"}}));
    EXPECT_EQ(PlaybackInfoView::cardTitle(video, Kind::video), "Video 1");

    MPVTrack sub(3, MPVTrack::TrackType::sub, false, false, false, true);
    sub.lang = "fra";
    EXPECT_EQ(PlaybackInfoView::rows(sub, Kind::sub, "x"),
              (QList<PlaybackInfoView::Row>{{"Title", "#3"}, {"Properties", "External"}, {"Language", "fra"}}));
    EXPECT_EQ(PlaybackInfoView::cardTitle(sub, Kind::sub), "Subtitle 3");
    EXPECT_EQ(MPVTrack::noneAudio()->title, "None");
}
