// Which section and which kind of tile each record gets, over this device's identity.
#include "app/playlists/PlaylistSection.h"
#include "app/playlists/PlaylistState.h"

#include "tests/app/playlists/PlaylistsFixture.h"
#include "tests/support/PlaylistRecords.h"

#include <gtest/gtest.h>

using namespace playliststest;
using Kind = PlaylistSection::Kind;

namespace {

// Fixed values instead of random ones keep a failure repeatable. Both stand above the parameter
// table that copies them, so they are initialised first.
const QUuid own = QUuid::fromString(QStringLiteral("11111111-2222-3333-4444-555555555555"));
const QUuid other = QUuid::fromString(QStringLiteral("99999999-8888-7777-6666-555555555555"));

// Builds a playlist whose order doubles as its id and title number: order 2 gives id 2 and title
// "P2". A test can therefore tell which of several playlists a tile took by reading its order.
M3U::Playlist stored(const QString& url, int order, M3U::PlaylistType type = M3U::PlaylistType::m3u)
{
    M3U::Playlist playlist = testsupport::makePlaylist(QUrl(url), QDateTime(QDate(2024, 1, 1), QTime(0, 0), QTimeZone::utc()), order,
                                                       QStringLiteral("P%1").arg(order));
    playlist.type = type;
    playlist.id = order;
    return playlist;
}

// (section, subscription id, playlist tile?) for every tile, in order.
using Shape = QList<std::tuple<Kind, qint64, bool>>;
// Flattens the sections into one list, so a single comparison covers section order, tile order and
// tile kind. A section without tiles leaves no trace here, which is why tests also check the
// number of sections. The record's id is dereferenced, so records passed through here need one.
Shape shapeOf(const QList<PlaylistSection>& sections)
{
    Shape shape;
    for (const auto& section : sections)
        for (const auto& tile : section.tiles)
            shape.append({section.kind, *tile.subscription().id, tile.isPlaylistTile()});
    return shape;
}

// One row of the identity table. The name becomes the suffix of the generated test's name, so it
// has to be unique and made of letters, digits or underscores.
struct IdentityCase {
    const char* name;
    std::optional<QUuid> device;      // this device's identity
    std::optional<QUuid> recordOwner; // the non-shared record's device
    Kind expected;
    bool playlistTile;
};

class SectionsOverIdentity : public ::testing::TestWithParam<IdentityCase> {};

// Record 1 is shared and lands in the shared section whatever the identities are. Record 2's
// address is stored in each case, so a record tile instead of a playlist tile can only come from
// who owns the record, not from a missing playlist.
TEST_P(SectionsOverIdentity, NonSharedRecordsGoToLocalOrRemote)
{
    const IdentityCase& c = GetParam();
    const QList<M3U::Playlist> playlists{stored("http://h/a.m3u", 1), stored("http://h/b.m3u", 2)};
    const QList<Subscription> records{m3uRecord(1, "http://h/a.m3u", true, std::nullopt),
                                      m3uRecord(2, "http://h/b.m3u", false, c.recordOwner)};
    const auto sections = PlaylistSection::build(playlists, records, c.device);
    EXPECT_EQ(shapeOf(sections), (Shape{{Kind::shared, 1, true}, {c.expected, 2, c.playlistTile}}));
    // Stops the test here on a wrong count, because the next lines index both sections.
    ASSERT_EQ(sections.size(), 2);
    EXPECT_FALSE(sections[0].topDivider);
    EXPECT_TRUE(sections[1].topDivider) << "a rule under the shared section";
}

// The rows expect local exactly where the two optionals compare equal, and two empty ones do:
// NoneAndNone is local. An empty value against a set one differs in either direction, so
// NoneAndOwner and OwnAndNone are both remote.
INSTANTIATE_TEST_SUITE_P(
    Identities, SectionsOverIdentity,
    ::testing::Values(IdentityCase{"NoneAndNone", std::nullopt, std::nullopt, Kind::local, true},
                      IdentityCase{"NoneAndOwner", std::nullopt, own, Kind::remote, false},
                      IdentityCase{"OwnAndOwn", own, own, Kind::local, true},
                      IdentityCase{"OwnAndNone", own, std::nullopt, Kind::remote, false},
                      IdentityCase{"OwnAndOther", own, other, Kind::remote, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PlaylistSectionTest, FixedOrderRulesAndTheFirstPlaylistOfAnAddress)
{
    // Two stored playlists share an address (different types): the first in order wins.
    const QString xtreamURL = xtcRecord(0, "http://s:8080", "u", "p", "X").playlistURL()->toString();
    // The addresses are taken from records built with the same credentials as those below, so
    // stored playlist and record match by address. The ids differ (0 here, 7 below), which shows
    // that the id is no part of the address.
    const QString portalURL = stbRecord(0, "http://p/c/", "00:1A:79:00:00:01", "P").playlistURL()->toString();
    const QList<M3U::Playlist> playlists{stored("http://h/x.m3u", 1), stored("http://h/x.m3u", 2, M3U::PlaylistType::xtc),
                                         stored(xtreamURL, 3, M3U::PlaylistType::xtc), stored(portalURL, 4, M3U::PlaylistType::stb)};
    // Listed nearly back to front, portal first and shared near the end, so the expected section
    // order cannot come from the input order. Within the Xtream section 6 still precedes 5, as it
    // does here.
    const QList<Subscription> records{
        stbRecord(7, "http://p/c/", "00:1A:79:00:00:01", "Portal"),
        xtcRecord(6, "http://s:8080", "u", "p", "Xtream"),
        xtcRecord(5, "http://elsewhere:8080", "u", "p", "Not stored"),
        m3uRecord(4, "http://h/x.m3u", false, own),
        m3uRecord(3, "http://h/not-stored.m3u", true, std::nullopt),
        m3uRecord(2, "http://h/x.m3u", false, other),
    };
    // Records 3 and 5 have no stored playlist and stay record tiles. Record 2 has one at its
    // address, but belongs to another device, so it stays a record tile too.
    const auto sections = PlaylistSection::build(playlists, records, own);
    EXPECT_EQ(shapeOf(sections), (Shape{{Kind::shared, 3, false},
                                        {Kind::local, 4, true},
                                        {Kind::remote, 2, false},
                                        {Kind::xtream, 6, true},
                                        {Kind::xtream, 5, false},
                                        {Kind::portal, 7, true}}));
    EXPECT_EQ(sections[1].tiles[0].playlist()->order, 1) << "the first playlist with the address";
    QList<bool> rules;
    for (const auto& section : sections)
        rules << section.topDivider;
    EXPECT_EQ(rules, (QList<bool>{false, true, true, true, true}));
}

TEST(PlaylistSectionTest, XtreamAloneStillHasItsRuleAndNoRecordsNoSections)
{
    // Being the first section does not drop the rule here, unlike the shared section in the tests
    // above. The stored playlist has no record, so it adds no section.
    const auto sections = PlaylistSection::build({stored("http://h/a.m3u", 1)}, {xtcRecord(1, "http://s", "u", "p", "X")}, std::nullopt);
    ASSERT_EQ(sections.size(), 1);
    EXPECT_EQ(sections[0].kind, Kind::xtream);
    EXPECT_TRUE(sections[0].topDivider);
    EXPECT_TRUE(PlaylistSection::build({stored("http://h/a.m3u", 1)}, {}, own).isEmpty());
}

// Setting a subject raises the matching flag, while setting none must neither raise nor lower it.
// The flag is therefore lowered before the subject is cleared, so that a wrong raise would show,
// and the deletion flag is left up while its subject is cleared, so that a wrong lowering would
// show.
TEST(PlaylistStateTest, ASubjectRaisesItsFlagAndNoneLeavesItAlone)
{
    PlaylistState state;
    const M3U::Playlist playlist = stored("http://h/a.m3u", 1);
    state.setPlaylistInRenaming(playlist);
    state.setPlaylistConfirmDeletion(playlist);
    state.setSubscriptionConfirmDeletion(4);
    EXPECT_TRUE(state.showPlaylistRenamingAlert());
    EXPECT_TRUE(state.showPlaylistConfirmDeletionAlert());
    EXPECT_TRUE(state.showSubscriptionConfirmDeletionAlert());
    state.setShowPlaylistRenamingAlert(false);
    state.setPlaylistInRenaming(std::nullopt);
    EXPECT_FALSE(state.showPlaylistRenamingAlert());
    state.setShowSubscriptionConfirmDeletionAlert(false);
    state.setSubscriptionConfirmDeletion(std::nullopt);
    EXPECT_FALSE(state.showSubscriptionConfirmDeletionAlert()) << "none does not raise it";
    EXPECT_TRUE(state.showPlaylistConfirmDeletionAlert()) << "none does not lower it either";
    state.setPlaylistConfirmDeletion(std::nullopt);
    EXPECT_TRUE(state.showPlaylistConfirmDeletionAlert());
}

} // namespace
