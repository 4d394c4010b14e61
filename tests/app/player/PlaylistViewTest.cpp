// The channel list: what the filters leave, the playing row's bars, and the row menu over a real
// playlist database.
#include "app/player/PlaylistView.h"
#include "app/player/M3UChannelView.h"

#include "app/ui/MusicIndicator.h"

#include "platform/ui/testing/Screenshot.h"
#include "platform/ui/theme/Animation.h"

#include "tests/app/player/PlayerPanelFixture.h"
#include "tests/support/Contrast.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QScrollBar>

#include <gtest/gtest.h>

using namespace playertest;

namespace {

QList<M3U::Channel> sample()
{
    return {channel(0, "Evening News", "News"), channel(1, "Nws", "News"),          channel(2, "Weather", "News", 1),
            channel(3, "NEWS 24", "World"),     channel(4, "Football", "Sport"),     channel(5, "Newsroom", "Sport"),
            channel(41, "Cinema", QStringLiteral("Cine\u0301")), channel(1234, "Late", "Films")};
}

} // namespace

TEST(PlaylistViewModelTest, FiltersAndSearchDecideTheRows)
{
    const QList<M3U::Category> categories = M3U::groupCategories(sample());
    const struct {
        PlaylistFilters filters;
        QString search;
        QStringList rows;
    } cases[] = {
        {{}, "", {"# News", "001 Evening News", "002 Nws", "003 Weather", "# World", "004 NEWS 24", "# Sport", "005 Football",
                  "006 Newsroom", QStringLiteral("# Cine\u0301"), "042 Cinema", "# Films", "1235 Late"}},
        {{"Kids", false}, "", {}}, // a group of another playlist: nothing at all
        {{}, "news", {"# News", "001 Evening News", "# World", "004 NEWS 24", "# Sport", "006 Newsroom",
                      QStringLiteral("# Cine\u0301"), "# Films"}},
        {{std::nullopt, true}, "", {"# News", "003 Weather", "# World", "# Sport", QStringLiteral("# Cine\u0301"), "# Films"}},
        {{"Sport", false}, "news", {"# Sport", "006 Newsroom"}},
        {{QStringLiteral("Cin\u00E9"), false}, "", {QStringLiteral("# Cine\u0301"), "042 Cinema"}}, // equal texts, other code points
    };
    for (const auto& c : cases) {
        PlaylistViewModel model;
        model.setContent(categories, c.filters, c.search);
        EXPECT_EQ(shown(model), c.rows) << c.filters.category.value_or("-").toStdString() << " / " << c.search.toStdString();
    }
}

TEST(PlaylistViewTest, AClickSwitchesTheChannelAndTheBarsFollow)
{
    ui::AnimationsDisabled still;
    M3U::PlaylistInfo info(M3U::Playlist{}, sample(), {});
    info.setChannel(sample()[0]);
    PlaylistView view(info);
    view.resize(400, 500);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    const auto barsOver = [&](int row) {
        const QRect number = M3UChannelView::numberRect(view.visualRect(view.listModel().index(row)));
        return view.indicator()->isVisible() && number.contains(view.indicator()->geometry().center());
    };
    ASSERT_TRUE(waitFor([&] { return barsOver(1); })) << "row 1 is the first channel, under its group";
    EXPECT_TRUE(view.listModel().index(1).data(PlaylistViewModel::IsCurrentRole).toBool());

    const QRect weather = view.visualRect(view.listModel().index(3));
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, weather.center());
    ASSERT_TRUE(info.channel());
    EXPECT_EQ(info.channel()->title, "Weather");
    EXPECT_TRUE(barsOver(3));
    EXPECT_FALSE(view.listModel().index(1).data(PlaylistViewModel::IsCurrentRole).toBool());
    // A click on a header switches nothing.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(view.listModel().index(0)).center());
    EXPECT_EQ(info.channel()->title, "Weather");
    EXPECT_FALSE(view.contextMenu(0)) << "no menu on a header";
}

// A switch cross-fades in place: the bars appear over the new row's number (they never travel
// between the rows) while the old row's bars fade out and its number fades back in.
TEST(PlaylistViewTest, ASwitchCrossFadesTheNumberAndTheBars)
{
    M3U::PlaylistInfo info(M3U::Playlist{}, sample(), {});
    info.setChannel(sample()[0]);
    PlaylistView view(info);
    view.resize(400, 500);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    const QRect oldNumber = M3UChannelView::numberRect(view.visualRect(view.listModel().index(1)));
    const QRect newNumber = M3UChannelView::numberRect(view.visualRect(view.listModel().index(3)));
    ASSERT_TRUE(waitFor([&] { return view.indicator()->isVisible() && oldNumber.contains(view.indicator()->geometry().center()); }));
    auto* rows = static_cast<M3UChannelView*>(view.itemDelegate());

    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(view.listModel().index(3)).center());
    ASSERT_EQ(info.channel()->title, "Weather");
    // Under way: each mark stands on its own row, half shown.
    EXPECT_TRUE(newNumber.contains(view.indicator()->geometry().center()));
    EXPECT_TRUE(view.outgoingIndicator()->isVisible());
    EXPECT_TRUE(oldNumber.contains(view.outgoingIndicator()->geometry().center()));
    ASSERT_TRUE(waitFor([&] { return view.crossFade() > 0.2 && view.crossFade() < 0.8; }));
    const qreal midway = view.crossFade();
    EXPECT_NEAR(rows->numberOpacity(view.listModel().index(1)), midway, 0.2);
    EXPECT_NEAR(rows->numberOpacity(view.listModel().index(3)), 1 - midway, 0.2);
    EXPECT_TRUE(newNumber.contains(view.indicator()->geometry().center())) << "no glide";

    ASSERT_TRUE(waitFor([&] { return view.crossFade() == 1.0; }));
    EXPECT_FALSE(view.outgoingIndicator()->isVisible());
    EXPECT_EQ(rows->numberOpacity(view.listModel().index(1)), 1.0);
    EXPECT_EQ(rows->numberOpacity(view.listModel().index(3)), 0.0);
    EXPECT_EQ(rows->numberOpacity(view.listModel().index(2)), 1.0);
}

// The playing row's bars stand whole at rest and go with their row after a cross-fade, when the
// list scrolls and when the panel that holds it moves; the old row's bars fade out from a whole
// picture of them.
TEST(PlaylistViewTest, TheBarsShowWholeWhereTheirRowStands)
{
    ui::AnimationsDisabled still;
    M3U::PlaylistInfo info(M3U::Playlist{}, sample(), {});
    info.setChannel(sample()[0]);
    QWidget panel;
    panel.resize(400, 300);
    auto* view = new PlaylistView(info, nullptr, &panel);
    view->setGeometry(0, 0, 400, 150);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    MusicIndicator* bars = view->indicator();
    ASSERT_TRUE(waitFor([&] { return bars->isVisible(); }));
    const QColor ink = bars->palette().color(QPalette::WindowText);
    // How near the picture comes to the bars' ink, whole, inside the area: 0 where they show.
    const auto inkGap = [&](const QImage& picture, const QRect& area) {
        int nearest = 4 * 255;
        const QRect inside = area & picture.rect();
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            for (int x = inside.left(); x <= inside.right(); ++x) {
                const QColor c = picture.pixelColor(x, y);
                nearest = std::min(nearest, std::abs(c.red() - ink.red()) + std::abs(c.green() - ink.green()) +
                                                std::abs(c.blue() - ink.blue()) + 255 - c.alpha());
            }
        return nearest;
    };
    const auto barsInWindow = [&] { return QRect(bars->mapTo(&panel, QPoint()), bars->size()); };
    EXPECT_LE(inkGap(ui::Screenshot::grab(&panel), barsInWindow()), 8) << "at rest, before any switch";

    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->listModel().index(3)).center());
    ASSERT_EQ(info.channel()->title, "Weather");
    const QImage outgoing = static_cast<QLabel*>(view->outgoingIndicator())->pixmap().toImage();
    EXPECT_LE(inkGap(outgoing, outgoing.rect()), 8) << "the picture of the old bars";
    EXPECT_LE(inkGap(ui::Screenshot::grab(&panel), barsInWindow()), 8) << "at rest, after a switch";

    // Shown part way through a cross-fade, then whole, then the list scrolls or the panel moves.
    const struct {
        const char* what;
        std::function<void()> move;
    } moves[] = {
        {"the list scrolls", [&] { view->verticalScrollBar()->setValue(view->verticalScrollBar()->value() + 40); }},
        {"the list moves down its panel", [&] { view->move(view->pos() + QPoint(0, 60)); }},
    };
    for (const auto& m : moves) {
        view->setCrossFade(0.5);
        ui::Screenshot::grab(&panel);
        view->setCrossFade(1);
        const QRect before = barsInWindow();
        m.move();
        ASSERT_TRUE(bars->isVisible()) << m.what;
        ASSERT_NE(barsInWindow(), before) << m.what;
        EXPECT_LE(inkGap(ui::Screenshot::grab(&panel), barsInWindow()), 8) << "after " << m.what;
    }
}

// A number of four digits overruns the three-digit column: its title starts a space after it.
TEST(PlaylistViewTest, ALongNumberKeepsItsTitleASpaceAway)
{
    ui::AnimationsDisabled still;
    M3U::PlaylistInfo info(M3U::Playlist{}, sample(), {});
    info.setChannel(sample()[0]);
    PlaylistView view(info);
    view.resize(400, 800);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    const int last = view.listModel().rowCount() - 1;
    ASSERT_EQ(view.listModel().index(last).data(PlaylistViewModel::NumberTextRole).toString(), "1235");
    const QRect row = view.visualRect(view.listModel().index(last));
    ASSERT_TRUE(view.viewport()->rect().contains(row));
    const QImage shot = view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QFontMetrics fixed(M3UChannelView::rowFont());
    const int numberEnd = M3UChannelView::numberRect(row).left() + fixed.horizontalAdvance(QStringLiteral("1235"));
    const QColor backdrop = shot.pixelColor(row.right() - 2, row.center().y());
    const auto inkIn = [&](int from, int to) {
        for (int x = from; x < to; ++x)
            for (int y = row.top() + 2; y < row.bottom() - 2; ++y)
                if (testsupport::contrastRatio(shot.pixelColor(x, y), backdrop) > 2)
                    return true;
        return false;
    };
    EXPECT_TRUE(inkIn(numberEnd - fixed.horizontalAdvance(u'0'), numberEnd)) << "the fourth digit";
    EXPECT_FALSE(inkIn(numberEnd + 1, numberEnd + fixed.horizontalAdvance(u' ') - 1)) << "a space before the title";
    EXPECT_TRUE(inkIn(numberEnd + fixed.horizontalAdvance(u' '), row.right())) << "the title";
}

class PlaylistViewStoredTest : public PlayerPanelFixture {};

TEST_F(PlaylistViewStoredTest, RowMenuCopiesTheWholeLinkTextAndTogglesTheFavourite)
{
    QList<M3U::Channel> channels = sample();
    channels[0].urlString = "http://127.0.0.1:9/a.ts#HD@http://127.0.0.1:9/b.ts";
    auto info = loadStored(channels);
    PlaylistView view(*info);
    view.setFilters({std::nullopt, true});
    EXPECT_FALSE(shown(view.listModel()).contains("001 Evening News"));
    view.setFilters({});

    const auto itemTitles = [&](int row) {
        QStringList titles;
        const auto menu = view.contextMenu(row); // held: the loop reads into it
        for (const auto& element : menu->children[0].menu().children)
            titles << element.action().title;
        return titles;
    };
    ASSERT_EQ(itemTitles(1), QStringList({"Copy", "Favorite"}));
    view.contextMenu(1)->children[0].menu().children[0].action().handler();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "http://127.0.0.1:9/a.ts#HD@http://127.0.0.1:9/b.ts");

    view.contextMenu(1)->children[0].menu().children[1].action().handler();
    ASSERT_TRUE(waitFor([&] { return view.listModel().index(1).data(PlaylistViewModel::IsFavoriteRole).toBool(); }));
    EXPECT_EQ(itemTitles(1), QStringList({"Copy", "Undo Favorite"}));
    view.setFilters({std::nullopt, true});
    EXPECT_TRUE(shown(view.listModel()).contains("001 Evening News"));
    ASSERT_EQ(itemTitles(1), QStringList({"Copy", "Undo Favorite"}));
    view.contextMenu(1)->children[0].menu().children[1].action().handler();
    ASSERT_TRUE(waitFor([&] { return !shown(view.listModel()).contains("001 Evening News"); })) << "undone: gone under the filter";
}
