// The channel panel over a real playlist database: opening and closing by moving, the tap area,
// the side panes, scrolling to the playing channel, the filter and recents menus.
#include "app/player/AdaptiveStackView.h"
#include "app/player/M3UOSDPlaylistBottomBar.h"
#include "app/player/M3UOSDPlaylistNavigationBar.h"
#include "app/player/M3UOSDPlaylistView.h"
#include "app/player/PlaylistView.h"

#include "Orvane/model/PlaybackInfo.h"
#include "Orvane/player/PlayctrlInfo.h"

#include "platform/settings/SettingsKeys.h"
#include "platform/ui/theme/Animation.h"

#include "tests/app/player/PlayerPanelFixture.h"

#include <QLabel>
#include <QScrollBar>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace playertest;
namespace keys = platform::settings::keys;

namespace {

class M3UOSDPlaylistViewTest : public PlayerPanelFixture {
protected:
    void open(const QList<M3U::Channel>& channels, QSize area = {1280, 720})
    {
        info = loadStored(channels);
        host.resize(area);
        panel = new M3UOSDPlaylistView(*info, playback, control, pool, guide(), nullptr, &host);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }
    static QList<M3U::Channel> many(int count)
    {
        QList<M3U::Channel> channels;
        for (int i = 0; i < count; ++i)
            channels << playertest::channel(i, QStringLiteral("Channel %1").arg(i), i < count / 2 ? "First" : "Second");
        return channels;
    }
    // The list's centre row, as the list shows it now.
    QString centreTitle() const
    {
        PlaylistView* list = panel->list();
        return list->indexAt(list->viewport()->rect().center()).data().toString();
    }

    ui::AnimationsDisabled still;
    orvane::PlaybackInfo playback;
    orvane::PlayctrlInfo control;
    std::unique_ptr<M3U::PlaylistInfo> info;
    QWidget host;
    M3UOSDPlaylistView* panel = nullptr;
};

} // namespace

TEST_F(M3UOSDPlaylistViewTest, OpensByMovingAndTheClearAreaClosesIt)
{
    open(many(8));
    EXPECT_TRUE(panel->isWideLayout());
    EXPECT_EQ(panel->pos(), QPoint(-1280, 0)) << "closed at first, wholly off to the leading side";
    control.setShowPlaylist(true);
    EXPECT_EQ(panel->pos(), QPoint(0, 0));
    EXPECT_EQ(panel->card()->geometry(), QRect(10, 10, 400, 700));

    QTest::mouseClick(panel->card(), Qt::LeftButton, {}, QPoint(200, 300)); // inside the card: stays
    EXPECT_TRUE(control.showPlaylist());
    QTest::mouseClick(panel->stack()->tapArea(), Qt::LeftButton, {}, QPoint(300, 300));
    EXPECT_FALSE(control.showPlaylist());
    EXPECT_EQ(panel->pos(), QPoint(-1280, 0));

    host.resize(749, 1000); // tall: the card at the bottom, closing downwards
    ASSERT_TRUE(waitFor([&] { return !panel->isWideLayout(); }));
    EXPECT_EQ(panel->pos(), QPoint(0, 1000));
    control.setShowPlaylist(true);
    EXPECT_EQ(panel->pos(), QPoint(0, 0));
    EXPECT_EQ(panel->card()->geometry(), QRect(10, 510, 500, 480));
    QTest::mouseClick(panel->stack()->tapArea(), Qt::LeftButton, {}, QPoint(300, 200)); // above the card
    EXPECT_FALSE(control.showPlaylist());
}

// Counts the paints one widget receives.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        paints += event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
};

TEST_F(M3UOSDPlaylistViewTest, SlidesAsOnePictureOfTheCardThatTurnsLiveInPlace)
{
    open(many(40));
    ui::Animation::setEnabled(true); // the fixture's scope turns them off again
    const auto settlesAt = [&](QPoint end) {
        return waitFor([&] { return panel->pos() == end && panel->card()->geometry() == QRect(10, 10, 400, 700); });
    };

    control.setShowPlaylist(true);
    EXPECT_NE(panel->pos(), QPoint(0, 0)) << "on its way";
    PaintCounter opening(panel->list()->viewport());
    ASSERT_TRUE(settlesAt(QPoint(0, 0)));
    EXPECT_EQ(opening.paints, 0) << "the rows stood still in the picture while it moved";
    EXPECT_TRUE(waitFor([&] { return opening.paints > 0; })) << "the live card paints again once in place";

    QTest::mouseClick(panel->stack()->tapArea(), Qt::LeftButton, {}, QPoint(300, 300));
    EXPECT_FALSE(control.showPlaylist()) << "the clear area closes the panel as before";
    PaintCounter closing(panel->list()->viewport());
    ASSERT_TRUE(settlesAt(QPoint(-1280, 0)));
    EXPECT_EQ(closing.paints, 0);
}

TEST_F(M3UOSDPlaylistViewTest, SidePanesSlideOverTheShiftedRows)
{
    open(many(8));
    control.setShowPlaylist(true);
    const int pw = panel->card()->width();
    const int paneX = panel->infoPaneFrame()->x();
    EXPECT_GE(paneX, pw) << "closed panes wait beyond the card's trailing edge";
    EXPECT_EQ(panel->list()->x(), 0);

    QTest::mouseClick(qobject_cast<QAbstractButton*>(panel->navigationBar()->infoButton()), Qt::LeftButton);
    EXPECT_TRUE(control.showPlayback());
    EXPECT_LE(panel->infoPaneFrame()->x(), 0);
    EXPECT_EQ(panel->list()->x(), -pw / 4);
    QTest::mouseClick(qobject_cast<QAbstractButton*>(panel->navigationBar()->guideButton()), Qt::LeftButton);
    EXPECT_LE(panel->guidePaneFrame()->x(), 0);
    EXPECT_GT(panel->card()->children().indexOf(panel->guidePaneFrame()), panel->card()->children().indexOf(panel->infoPaneFrame()))
        << "the guide lies over the information";

    control.setShowPlaylist(false); // closing keeps the panes as they were
    control.setShowPlaylist(true);
    EXPECT_TRUE(control.showPlayback() && control.showPrograme());
    control.setShowPlayback(false);
    control.setShowPrograme(false);
    EXPECT_EQ(panel->list()->x(), 0);
    EXPECT_EQ(panel->infoPaneFrame()->x(), paneX);
}

TEST_F(M3UOSDPlaylistViewTest, ScrollsToThePlayingChannelOnAppearanceAndLayoutChangesOnly)
{
    QList<M3U::Channel> channels = many(300);
    open(channels);
    info->setChannel(info->channels()[250]);
    // Appearing: a fresh panel over a shown host.
    delete panel;
    panel = new M3UOSDPlaylistView(*info, playback, control, pool, guide(), nullptr, &host);
    panel->show();
    ASSERT_TRUE(waitFor([&] { return centreTitle() == "Channel 250"; }));

    panel->list()->verticalScrollBar()->setValue(0);
    control.setShowPlaylist(true); // reopening keeps the place
    control.setShowPlaylist(false);
    control.setShowPlaylist(true);
    QCoreApplication::processEvents();
    EXPECT_EQ(panel->list()->verticalScrollBar()->value(), 0);

    host.resize(600, 1000); // tall now: laid out anew, centred again
    ASSERT_TRUE(waitFor([&] { return !panel->isWideLayout() && centreTitle() == "Channel 250"; }));

    panel->list()->verticalScrollBar()->setValue(0);
    info->setChannel(std::nullopt);
    QTest::mouseClick(panel->navigationBar()->titleButton(), Qt::LeftButton);
    EXPECT_EQ(panel->list()->verticalScrollBar()->value(), 0) << "no playing channel: the title does nothing";
    info->setChannel(info->channels()[200]);
    QTest::mouseClick(panel->navigationBar()->titleButton(), Qt::LeftButton);
    EXPECT_EQ(centreTitle(), "Channel 200");
    EXPECT_EQ(panel->navigationBar()->titleButton()->text(), "Evening TV");
}

TEST_F(M3UOSDPlaylistViewTest, FiltersAreTheSharedSettingsAndLeaveTheCountAlone)
{
    open(many(8));
    M3UOSDPlaylistBottomBar* bar = panel->bottomBar();
    EXPECT_EQ(bar->countLabel()->text(), "8 channels");
    EXPECT_EQ(bar->filterSymbol(), "line.3.horizontal.decrease.circle");

    const ui::Menu menu = bar->filterMenu();
    QList<ui::MenuElement> groups;
    menu.children[0].menu().children[0].menu().children[0].provider()([&](QList<ui::MenuElement> made) { groups = made; });
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(groups[1].action().title, "Second (4)");
    groups[1].action().handler();
    platform::settings::AppDefaults<std::optional<QString>> shared(std::nullopt, keys::iptvDefaultChannelPlaylistCategoryFilter);
    EXPECT_EQ(shared.value(), "Second");
    EXPECT_EQ(shown(panel->list()->listModel()).first(), "# Second");
    EXPECT_EQ(bar->filterSymbol(), "line.3.horizontal.decrease.circle.fill");
    EXPECT_EQ(bar->countLabel()->text(), "8 channels");

    shared.setValue(QStringLiteral("Elsewhere")); // another screen chose a group this playlist lacks
    EXPECT_TRUE(shown(panel->list()->listModel()).isEmpty());
    EXPECT_EQ(bar->filterMenu().children[0].menu().children[0].menu().image, "checkmark");
    shared.setValue(std::nullopt);
    EXPECT_EQ(shown(panel->list()->listModel()).size(), 10);
}

TEST_F(M3UOSDPlaylistViewTest, RecentsFollowThePlayHistory)
{
    open(many(8));
    M3UOSDPlaylistBottomBar* bar = panel->bottomBar();
    ASSERT_TRUE(waitFor([&] { return bar->recents().wrappedValue().has_value(); }));
    ASSERT_EQ(bar->recentsMenu().children.size(), 1);
    EXPECT_TRUE(bar->recentsMenu().children[0].menu().children.isEmpty()) << "nothing played yet";

    const auto channels = channelsOf(*stored.id);
    pool->write([&](Database& db) { M3UDatabase::setDatePlayed(db, *channels[6].id, clock->now().addSecs(-61)); });
    ASSERT_TRUE(waitFor([&] { return bar->recentsMenu().children[0].menu().children.size() == 1; }));
    const ui::Menu recents = bar->recentsMenu();
    const ui::MenuAction& item = recents.children[0].menu().children[0].action();
    EXPECT_EQ(item.title, "007 Channel 6");
    EXPECT_EQ(item.subtitle, "01m");
    item.handler();
    ASSERT_TRUE(info->channel());
    EXPECT_EQ(info->channel()->id, channels[6].id);
}
