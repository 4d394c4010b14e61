// The guide of a source: pairing with a playlist, the channel list's search and rows, the empty
// state's forced update against a loopback guide, and a failing read's "Retry".
#include "app/guidescreens/EPGChannelView.h"
#include "app/guidescreens/EPGChannelsList.h"
#include "app/guidescreens/EPGGuideView.h"
#include "app/guidescreens/FormattedIndexText.h"

#include "app/guide/database/EPGChannelsRequest.h"

#include "app/ui/PaletteColors.h"

#include "platform/ui/controls/Fields.h"
#include "platform/ui/core/Window.h"
#include "platform/ui/theme/Animation.h"
#include "platform/ui/theme/Theme.h"

#include "tests/app/guidescreens/GuideScreensTestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>
#include <zlib.h>

using namespace guidescreenstest;

namespace {

EPG::Channel guideChannel(qint64 id, const QString& channelId, const QString& displayName)
{
    return {id, 1, channelId, displayName, std::nullopt};
}

QStringList describe(const std::vector<EPGChannelPair>& pairs)
{
    QStringList out;
    for (const EPGChannelPair& pair : pairs)
        out << pair.epg.channelId + (pair.m3u ? "=" + pair.m3u->title : QString());
    return out;
}

TEST(EPGChannelPairTest, PairsAsThePlaylistNamesTheGuide)
{
    const std::vector<EPG::Channel> guide{guideChannel(1, "a.tv", "Alpha"), guideChannel(2, "b.tv", "Bravo"),
                                          guideChannel(3, "c.tv", "Charlie"), guideChannel(4, "d.tv", QString::fromUtf8("Caf\u00e9"))};
    struct Case {
        const char* name;
        QList<M3U::Channel> playlist;
        QStringList expected;
    };
    const QList<Case> cases{
        {"an empty playlist pairs nothing", {}, {}},
        {"tvg-name present (even empty) wins over a matching tvg-id",
         {playlistChannel(0, "P0", {{"tvg-name", ""}, {"tvg-id", "a.tv"}})}, {}},
        {"without tvg-name the tvg-id pairs", {playlistChannel(0, "P0", {{"tvg-id", "a.tv"}})}, {"a.tv=P0"}},
        {"a display name pairs as well as an id", {playlistChannel(0, "P0", {{"tvg-name", "Bravo"}})}, {"b.tv=P0"}},
        {"letter case matters", {playlistChannel(0, "P0", {{"tvg-name", "bravo"}})}, {}},
        {"the earlier playlist channel is the partner",
         {playlistChannel(0, "P0", {{"tvg-id", "a.tv"}}), playlistChannel(1, "P1", {{"tvg-name", "Alpha"}})}, {"a.tv=P0"}},
        {"the earlier one wins whether it names the id or the name",
         {playlistChannel(0, "P0", {{"tvg-name", "Alpha"}}), playlistChannel(1, "P1", {{"tvg-id", "a.tv"}})}, {"a.tv=P0"}},
        {"rows follow the playlist order",
         {playlistChannel(0, "P0", {{"tvg-id", "c.tv"}}), playlistChannel(1, "P1", {{"tvg-id", "a.tv"}})}, {"c.tv=P0", "a.tv=P1"}},
        {"canonically equal texts pair", {playlistChannel(0, "P0", {{"tvg-name", QString::fromUtf8("Cafe\u0301")}})}, {"d.tv=P0"}},
        {"a channel with neither attribute pairs nothing", {playlistChannel(0, "P0", {{"tvg-logo", "x"}})}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(describe(EPGChannelPair::pairs(guide, c.playlist)), c.expected) << c.name;

    EXPECT_EQ(describe(EPGChannelPair::pairs(guide, std::nullopt)), (QStringList{"a.tv", "b.tv", "c.tv", "d.tv"}))
        << "without a playlist: every channel in the database's order";
    // One playlist channel naming two guide channels: both listed, next to each other, in guide order.
    const std::vector<EPG::Channel> twins{guideChannel(1, "x.tv", "Same"), guideChannel(2, "y.tv", "Other"),
                                          guideChannel(3, "z.tv", "Same")};
    EXPECT_EQ(describe(EPGChannelPair::pairs(twins, QList<M3U::Channel>{playlistChannel(0, "P0", {{"tvg-id", "y.tv"}}),
                                                                         playlistChannel(1, "P1", {{"tvg-name", "Same"}})})),
              (QStringList{"y.tv=P0", "x.tv=P1", "z.tv=P1"}));
}

TEST(FormattedIndexTextTest, TileColourFollowsTheNumber)
{
    const QList<QColor>& palette = PaletteColors::paletteColors();
    const QColor gray = ui::Theme::shared().palette().systemGray;
    const QList<QPair<QString, QColor>> cases{
        {"001", palette[1]}, {"015", palette[0]}, {"014", palette[14]}, {"1000", palette[10]}, {"+016", palette[1]},
        {"-1", gray},        {"-15", palette[0]}, {"", palette[0]},     {"abc", palette[0]},   {" 1", palette[0]},
        {"99999999999999999999", palette[0]},
    };
    for (const auto& [text, colour] : cases)
        EXPECT_EQ(FormattedIndexText::tileColor(text), colour) << text.toStdString();
    EXPECT_EQ(FormattedIndexText::format(7), "007");
    EXPECT_EQ(FormattedIndexText::format(1234), "1234");
}

TEST(EPGChannelsListSearchTest, APairIsFoundByItsShownNameOnly)
{
    const EPGChannelPair paired{guideChannel(1, "a.tv", "Guide Name"), playlistChannel(0, "Playlist Title")};
    const EPGChannelPair unpaired{guideChannel(2, "b.tv", "Guide Name"), std::nullopt};
    const QList<std::tuple<const EPGChannelPair*, QString, bool>> cases{
        {&paired, "title", true},     {&paired, "guide", false},   {&paired, "NAME", false},
        {&unpaired, "guide", true},   {&unpaired, "me", true},     {&unpaired, "title", false},
        {&unpaired, " guide", false}, {&paired, "playlist title", true},
    };
    for (const auto& [pair, text, expected] : cases)
        EXPECT_EQ(EPGChannelsList::matches(*pair, text.toLower()), expected) << text.toStdString();
}

class EPGGuideViewTest : public GuideScreensFixture {
protected:
    static QByteArray gzip(const QByteArray& data)
    {
        z_stream stream{};
        deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
        QByteArray out(int(deflateBound(&stream, data.size())), Qt::Uninitialized);
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
        stream.avail_in = uInt(data.size());
        stream.next_out = reinterpret_cast<Bytef*>(out.data());
        stream.avail_out = uInt(out.size());
        deflate(&stream, Z_FINISH);
        out.resize(int(stream.total_out));
        deflateEnd(&stream);
        return out;
    }
};

TEST_F(EPGGuideViewTest, ListsPairedChannelsAndSearchesThem)
{
    const QUrl url("http://127.0.0.1:9/guide.xml");
    const auto source = storeSource(url, utc(14, 6));
    const auto alpha = storeChannel(*source.guideId, "a.tv", "Alpha");
    storeChannel(*source.guideId, "b.tv", "Bravo");
    storeChannel(*source.guideId, "c.tv", "Charlie");
    storeProgram(alpha, "Alpha News", utc(14, 11, 50), utc(14, 12, 5));
    storeProgram(alpha, "Alpha Film", utc(14, 12, 5), utc(14, 14));
    const QList<M3U::Channel> playlist{playlistChannel(4, "Second", {{"tvg-id", "c.tv"}}),
                                       playlistChannel(1, "First", {{"tvg-name", "Alpha"}})};

    ui::Window window(new EPGGuideView(url, playlist, services));
    auto* guide = static_cast<EPGGuideView*>(window.rootViewController());
    window.resize(500, 700);
    window.show();
    ASSERT_TRUE(waitUntil([&] { return guide->state() == EPGGuideView::State::list; }));
    EPGChannelsList& list = *guide->channelsList();
    ASSERT_TRUE(waitUntil([&] { return list.searchResult().size() == 2; }));
    EXPECT_EQ(list.channels()[0].m3u->title, "First") << "playlist order";
    EXPECT_EQ(list.timer().interval(), 10000);

    // The first row shows the playlist number and title, and the programme on now once read.
    ASSERT_TRUE(waitUntil([&] { return list.program(alpha).has_value(); }));
    auto* row = qobject_cast<EPGChannelView*>(list.collection().cellForItem({0, 0}));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->titleText(), "002 First");
    EXPECT_EQ(row->programText(), "Alpha News");
    EXPECT_EQ(row->progressValue(), 600);

    // Its programme ends: the next tick reads the one on now.
    clock->set(utc(14, 12, 5).addSecs(3));
    list.tick();
    EXPECT_TRUE(waitUntil([&] { return row->programText() == "Alpha Film"; }));

    // Ctrl+F focuses the search; an older search's answer never replaces a newer one.
    QTest::keyClick(&window, Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(waitUntil([&] { return list.searchField().hasFocus(); }));
    list.searchField().setText("s");
    list.searchField().setText("sec");
    ASSERT_TRUE(waitUntil([&] { return list.searchResult().size() == 1; }));
    EXPECT_EQ(list.channels()[list.searchResult()[0]].m3u->title, "Second");
    list.searchField().setText("");
    EXPECT_EQ(list.searchResult().size(), 2u) << "clearing shows every row at once";

    // A row opens its guide channel's programmes, titled with the guide's name.
    list.open(0);
    guide->finishTransition();
    ASSERT_EQ(guide->viewControllers().size(), 2);
    EXPECT_EQ(guide->topViewController()->title(), "Alpha");
}

// The guide's sheet over a screen: its rows take the keys when they arrive and again when a
// programme list pushed from them goes. The arrows move the ring, Return opens the row's
// programmes, Esc comes back to the rows (not out of the sheet), and Esc again leaves the sheet.
TEST_F(EPGGuideViewTest, TheRowsTakeTheKeysWhenTheyArriveAndWhenAProgrammeListGoes)
{
    const QUrl url("http://127.0.0.1:9/guide.xml");
    const auto source = storeSource(url, utc(14, 6));
    for (const char* name : {"Alpha", "Bravo", "Charlie"})
        storeChannel(*source.guideId, QString(name).toLower() + ".tv", name);
    ui::AnimationsDisabled still;
    auto* below = new ui::ViewController;
    ui::Window window(below);
    window.resize(500, 700);
    window.show();
    auto* guide = new EPGGuideView(url, std::nullopt, services);
    below->present(guide, false);
    ASSERT_TRUE(waitUntil([&] { return guide->state() == EPGGuideView::State::list; }));
    ui::CollectionView& rows = guide->channelsList()->collection();
    ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == &rows; }));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(rows.currentItem(), (ui::IndexPath{0, 1}));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    guide->finishTransition();
    ASSERT_EQ(guide->viewControllers().size(), 2);
    EXPECT_EQ(guide->topViewController()->title(), "Bravo");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    guide->finishTransition();
    ASSERT_EQ(guide->viewControllers().size(), 1);
    ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == &rows; }));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
    EXPECT_EQ(rows.currentItem(), (ui::IndexPath{0, 2}));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([&] { return below->presentedViewController() == nullptr; }));
}

TEST_F(EPGGuideViewTest, UpdateClosesAtOnceAndRefreshesTheSource)
{
    const QByteArray xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<tv generator-info-name="Loop"><channel id="a.tv"><display-name>Alpha</display-name></channel>
<programme start="20261214110000 +0000" stop="20261214130000 +0000" channel="a.tv"><title>Noon</title></programme></tv>)";
    testsupport::LoopbackServer::Reply reply;
    reply.body = gzip(xml).toStdString();
    reply.contentType = "application/gzip";
    reply.delayMs = 1500;
    server.serve("/guide.xml.gz", reply);
    const QUrl url = server.url("/guide.xml.gz");

    auto* root = new ui::ViewController;
    ui::Window window(root);
    window.resize(500, 700);
    window.show();
    auto* guide = new EPGGuideView(url, std::nullopt, services);
    root->present(guide, false);
    ASSERT_TRUE(waitUntil([&] { return guide->state() == EPGGuideView::State::empty; }));
    auto* update = guide->findChild<QAbstractButton*>("updateButton");
    ASSERT_TRUE(update);
    update->click();
    ASSERT_TRUE(waitUntil([&] { return !root->presentedViewController(); }));
    EXPECT_TRUE(manager->tvgURLInUpdates().contains(url)) << "closed while the refresh still runs";
    ASSERT_TRUE(waitUntil([&] { return manager->tvgURLInUpdates().isEmpty(); }));
    const auto channels = pool->read([&](platform::sql::Database& db) { return EPGChannelsRequest{url}.fetch(db); });
    ASSERT_EQ(channels.size(), 1u);
    EXPECT_EQ(channels[0].displayName, "Alpha");
}

TEST_F(EPGGuideViewTest, AFailingReadOffersRetry)
{
    const QUrl url("http://127.0.0.1:9/guide.xml");
    storeSource(url, utc(14, 6));
    pool->writeWithoutTransaction([](platform::sql::Database& db) { db.execute(R"(ALTER TABLE "channel" RENAME TO "channelAside")"); });
    ui::Window window(new EPGGuideView(url, std::nullopt, services));
    auto* guide = static_cast<EPGGuideView*>(window.rootViewController());
    window.resize(500, 700);
    window.show();
    ASSERT_TRUE(waitUntil([&] { return guide->state() == EPGGuideView::State::failed; }));
    auto* retry = guide->findChild<QAbstractButton*>("retryButton");
    ASSERT_TRUE(retry && retry->isVisible());

    pool->writeWithoutTransaction([](platform::sql::Database& db) { db.execute(R"(ALTER TABLE "channelAside" RENAME TO "channel")"); });
    retry->click();
    ASSERT_TRUE(waitUntil([&] { return guide->state() != EPGGuideView::State::loading; }));
    EXPECT_EQ(guide->state(), EPGGuideView::State::empty) << "the guide has no channels: \"No Programs\" with \"Update\"";
}

} // namespace
