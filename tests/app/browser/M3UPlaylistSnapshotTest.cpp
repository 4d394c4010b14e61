// What the channel collection shows for a playlist and its filters, how its continue-watching
// section follows the play history, and the shape of each section at a width.
#include "app/browser/M3UPlaylistLayout.h"
#include "app/browser/M3UPlaylistSnapshot.h"
#include "app/model/AttributeKeys.h"

#include "tests/support/PlaylistRecords.h"

#include <gtest/gtest.h>

namespace {

using Kind = M3UPlaylistSection::Kind;

M3U::Channel channel(int id, const QString& title, const QString& group, int pIndex = 0)
{
    M3U::Channel made = testsupport::makeChannel(title, QStringLiteral("http://h/%1.ts").arg(id), group);
    made.id = id;
    made.index = id - 1;
    made.pIndex = pIndex;
    made.playlistId = 1;
    return made;
}

M3U::Playlist playlist(const QString& tvg = {})
{
    const QDateTime fixed(QDate(2026, 12, 1), QTime(8, 0), QTimeZone::utc());
    M3U::Playlist made = testsupport::makePlaylist(QUrl(QStringLiteral("http://h/list.m3u")), fixed);
    made.id = 1;
    made.updated = fixed; // the same playlist whenever it is made
    if (!tvg.isEmpty())
        made.configuration.extm3uAttributes.insert(M3U::AttributeKey::xTvgUrl.toString(), tvg);
    return made;
}

M3U::Recent recent(const M3U::Channel& channel)
{
    return {channel, playlist()};
}

const QList<M3U::Channel> channels{
    channel(1, "BBC News", "News"),       channel(2, "CNN", "News", 2),         channel(3, "Gone", "News", -1),
    channel(4, "Sport One", "Sport"),     channel(5, "Sport Two", "Sport", 1),  channel(6, "news at nine", "Local"),
};
const QList<M3U::Category> categories = M3U::groupCategories(channels);

// One line per section: its kind (or group name) and item count.
QStringList outline(const M3UPlaylistSnapshot& snapshot)
{
    QStringList lines;
    for (const M3UPlaylistSection& section : snapshot.sectionIdentifiers()) {
        const QString name = section.kind() == Kind::epgs ? QStringLiteral("epgs")
                             : section.kind() == Kind::continueWatch ? QStringLiteral("continue")
                                                                     : section.name();
        lines << name + QStringLiteral(":") + QString::number(snapshot.numberOfItems(section));
    }
    return lines;
}

struct SnapshotCase {
    const char* name;
    QString tvg;
    QList<M3U::Recent> recents;
    M3UPlaylistSnapshotBuilder::Filters filters;
    QStringList expected;
};

class SnapshotTable : public ::testing::TestWithParam<SnapshotCase> {};

TEST_P(SnapshotTable, BuildsTheSections)
{
    const SnapshotCase& c = GetParam();
    EXPECT_EQ(outline(M3UPlaylistSnapshotBuilder::build(playlist(c.tvg), c.recents, categories, c.filters)), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SnapshotTable,
    ::testing::Values(
        SnapshotCase{"everything", "http://g/a.xml, http://g/b.xml", {recent(channels[3])}, {},
                     {"epgs:2", "continue:1", "News:2", "Sport:2", "Local:1"}},
        SnapshotCase{"noGuideAttribute", {}, {}, {}, {"News:2", "Sport:2", "Local:1"}},
        SnapshotCase{"unparsableGuideParts", " , ", {}, {}, {"News:2", "Sport:2", "Local:1"}},
        SnapshotCase{"groupFilterHidesContinueWatching", "http://g/a.xml", {recent(channels[0])}, {QStringLiteral("Sport"), false, {}},
                     {"epgs:1", "Sport:2"}},
        SnapshotCase{"filterNamingNoGroupLeavesTheGuide", "http://g/a.xml", {}, {QStringLiteral("Movies"), false, {}}, {"epgs:1"}},
        SnapshotCase{"favouritesOnRecentsAndGroups", {}, {recent(channels[0]), recent(channels[1])}, {std::nullopt, true, {}},
                     {"continue:1", "News:1", "Sport:1"}},
        SnapshotCase{"favouritesFilterOnRecentsWithoutFavourites", "http://g/a.xml", {recent(channels[0])}, {std::nullopt, true, {}},
                     {"epgs:1", "News:1", "Sport:1"}},
        SnapshotCase{"searchIgnoresCaseAndLeavesOtherSectionsAlone", "http://g/a.xml", {recent(channels[3])},
                     {std::nullopt, false, QStringLiteral("NEWS")}, {"epgs:1", "continue:1", "News:1", "Local:1"}},
        SnapshotCase{"emptySearchShowsEverything", {}, {}, {std::nullopt, false, QString()}, {"News:2", "Sport:2", "Local:1"}},
        SnapshotCase{"searchFindingNothingLeavesNoEmptySection", {}, {}, {std::nullopt, false, QStringLiteral("zzz")}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(M3UPlaylistSnapshot, RecentlyDeletedChannelsAreNeverShown)
{
    const auto snapshot = M3UPlaylistSnapshotBuilder::build(playlist(), {}, categories, {});
    for (const M3UPlaylistItem& item : snapshot.itemIdentifiers())
        EXPECT_GE(item.channelValue()->pIndex, 0) << item.channelValue()->title.toStdString();
}

TEST(M3UPlaylistSnapshot, ContinueWatchingFollowsThePlayHistory)
{
    const auto base = M3UPlaylistSnapshotBuilder::build(playlist(QStringLiteral("http://g/a.xml")), {recent(channels[0])}, categories, {});
    // Equal entries: nothing to apply.
    EXPECT_FALSE(M3UPlaylistSnapshotBuilder::withContinueWatching(base, {recent(channels[0])}));
    // New entries replace the old ones in place.
    auto changed = M3UPlaylistSnapshotBuilder::withContinueWatching(base, {recent(channels[3]), recent(channels[0])});
    ASSERT_TRUE(changed);
    EXPECT_EQ(outline(*changed), (QStringList{"epgs:1", "continue:2", "News:2", "Sport:2", "Local:1"}));
    EXPECT_EQ(changed->itemIdentifiers(M3UPlaylistSection::continueWatch()).first().channelValue()->title, "Sport One");
    // No entries: the section goes.
    auto emptied = M3UPlaylistSnapshotBuilder::withContinueWatching(base, {});
    ASSERT_TRUE(emptied);
    EXPECT_EQ(outline(*emptied), (QStringList{"epgs:1", "News:2", "Sport:2", "Local:1"}));
    // Missing section: inserted before the first group, whatever filter built the snapshot.
    const auto filtered = M3UPlaylistSnapshotBuilder::build(playlist(QStringLiteral("http://g/a.xml")), {}, categories,
                                                            {QStringLiteral("Sport"), false, {}});
    auto inserted = M3UPlaylistSnapshotBuilder::withContinueWatching(filtered, {recent(channels[0])});
    ASSERT_TRUE(inserted);
    EXPECT_EQ(outline(*inserted), (QStringList{"epgs:1", "continue:1", "Sport:2"}));
    // Without a group there is nowhere to put it.
    const auto guideOnly = M3UPlaylistSnapshotBuilder::build(playlist(QStringLiteral("http://g/a.xml")), {}, categories,
                                                             {QStringLiteral("Movies"), false, {}});
    EXPECT_FALSE(M3UPlaylistSnapshotBuilder::withContinueWatching(guideOnly, {recent(channels[0])}));
}

TEST(M3UPlaylistSnapshot, AChangedFavouriteMarkIsANewItemAndGroupNamesCompareCanonically)
{
    M3U::Channel starred = channels[0];
    starred.pIndex = 4;
    EXPECT_NE(M3UPlaylistItem::channel(channels[0]), M3UPlaylistItem::channel(starred));
    EXPECT_NE(M3UPlaylistItem::channel(channels[0]), M3UPlaylistItem::recent(recent(channels[0])));
    const QString composed = QStringLiteral("Caf\u00e9"), decomposed = QStringLiteral("Cafe\u0301");
    EXPECT_EQ(M3UPlaylistSection::group(composed), M3UPlaylistSection::group(decomposed));
    EXPECT_EQ(qHash(M3UPlaylistSection::group(composed)), qHash(M3UPlaylistSection::group(decomposed)));
    EXPECT_NE(M3UPlaylistSection::group(composed), M3UPlaylistSection::continueWatch());
    // A filter spelled the other way still picks the group.
    const QList<M3U::Category> cafe = M3U::groupCategories({channel(9, "Espresso TV", composed)});
    EXPECT_EQ(outline(M3UPlaylistSnapshotBuilder::build(playlist(), {}, cafe, {decomposed, false, {}})),
              (QStringList{composed + ":1"}));
}

struct LayoutCase {
    const char* name;
    qreal width;
    M3UPlaylistLayout::Metrics metrics;
    int columns;
    qreal itemWidth;
    qreal itemHeight;
};

class LayoutTable : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(LayoutTable, GridsFitTheWidth)
{
    const LayoutCase& c = GetParam();
    const ui::SectionLayout s = M3UPlaylistLayout::section(Kind::group, false, {c.width}, c.metrics);
    EXPECT_EQ(s.itemsPerGroup, c.columns);
    const qreal cell = (c.width - s.groupInsets.leading - s.groupInsets.trailing - (c.columns - 1) * s.interItemSpacing) / c.columns;
    EXPECT_DOUBLE_EQ(cell, c.itemWidth);
    EXPECT_NEAR(s.groupHeight, c.itemHeight, 1e-9);
    EXPECT_EQ(s.contentInsets, (ui::Insets{0, 0, c.metrics.spacing, 0}));
}

INSTANTIATE_TEST_SUITE_P(Cases, LayoutTable,
                         ::testing::Values(LayoutCase{"pad390", 390, M3UPlaylistLayout::Metrics::pad(), 2, 177, 157.0875},
                                           LayoutCase{"pad1024", 1024, M3UPlaylistLayout::Metrics::pad(), 4, 241, 213.8875},
                                           LayoutCase{"phone390", 390, M3UPlaylistLayout::Metrics::phone(), 2, 186, 165.075},
                                           LayoutCase{"narrow", 90, M3UPlaylistLayout::Metrics::pad(), 1, 66, 58.575}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(M3UPlaylistLayout, GuideRowAndBands)
{
    const ui::SectionLayout guide = M3UPlaylistLayout::section(Kind::epgs, true, {1024});
    EXPECT_EQ(guide.groupWidthMode, ui::SectionLayout::GroupWidth::Absolute);
    EXPECT_EQ(guide.groupWidth, 220);
    EXPECT_EQ(guide.groupHeight, 80);
    EXPECT_EQ(guide.interGroupSpacing, 20);
    EXPECT_EQ(guide.contentInsets, (ui::Insets{0, 20, 20, 20}));
    EXPECT_EQ(guide.orthogonalScrolling, ui::SectionLayout::Scrolling::ContinuousGroupLeadingBoundary);
    EXPECT_EQ(guide.boundaryItem->height, 40);
    // Every section has the band but a last group; a last guide or continue-watching section keeps it.
    EXPECT_EQ(guide.decorationKind, "DecorationView");
    EXPECT_EQ(M3UPlaylistLayout::section(Kind::continueWatch, true, {1024}).decorationKind, "DecorationView");
    EXPECT_EQ(M3UPlaylistLayout::section(Kind::group, false, {1024}).decorationKind, "DecorationView");
    EXPECT_TRUE(M3UPlaylistLayout::section(Kind::group, true, {1024}).decorationKind.isEmpty());
}

} // namespace
