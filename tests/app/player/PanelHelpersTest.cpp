// The paging container and the guide pane's bar, driven as a user would.
#include "app/player/FakeNavigationBar.h"
#include "app/player/PagingContainer.h"
#include "app/player/PanelTopBar.h"
#include "app/player/PlaybackEPGView.h"

#include "app/guide/database/EPGDatabase.h"
#include "app/guidescreens/M3UChannelEPGProgramsListView.h"
#include "app/storage/loaded/M3UPlaylistInfo.h"

#include "Orvane/player/PlayctrlInfo.h"

#include "platform/ui/theme/Animation.h"

#include <QLabel>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

namespace {

void wheel(QWidget* target, int delta)
{
    const QPointF at(target->width() / 2.0, target->height() / 2.0);
    QWheelEvent event(at, target->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(target, &event);
}

} // namespace

TEST(PagingContainerTest, WholePagesOnBlackOnePerWheelStep)
{
    ui::AnimationsDisabled still;
    PagingContainer pages;
    pages.resize(320, 480);
    pages.setPages({new QWidget, new QWidget, new QWidget});
    pages.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pages));
    for (QWidget* page : pages.pages())
        EXPECT_EQ(page->size(), pages.viewport()->size());
    EXPECT_EQ(pages.viewport()->palette().color(QPalette::Window), QColor(Qt::black));

    wheel(pages.viewport(), -120);
    EXPECT_EQ(pages.currentPage(), 1);
    EXPECT_EQ(pages.verticalScrollBar()->value(), pages.viewport()->height());
    wheel(pages.viewport(), -120);
    wheel(pages.viewport(), -120); // past the last: stays on it
    EXPECT_EQ(pages.currentPage(), 2);
    wheel(pages.viewport(), 120);
    EXPECT_EQ(pages.currentPage(), 1);

    pages.setScrollEnabled(false);
    wheel(pages.viewport(), -120);
    EXPECT_EQ(pages.currentPage(), 1) << "scrolling off: the page stays";

    // One page with scrolling off, as the channel player hosts its video: the whole area.
    PagingContainer single;
    single.setScrollEnabled(false);
    single.resize(300, 200);
    single.setPages({new QWidget});
    single.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&single));
    EXPECT_EQ(single.pages().first()->size(), QSize(300, 200));
}

class PlaybackEPGViewTest : public testsupport::TempHomeTest {};

TEST_F(PlaybackEPGViewTest, TheBackArrowClosesTheGuide)
{
    M3U::PlaylistInfo info(M3U::Playlist{}, QList<M3U::Channel>{}, QList<M3U::Recent>{});
    orvane::PlayctrlInfo control;
    control.setShowPrograme(true);
    PlaybackEPGView pane(info, control, {EPG::openEPGDatabase(), nullptr, nullptr});
    pane.resize(400, 600);
    pane.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane));
    EXPECT_EQ(pane.topBar()->height(), FakeNavigationBar::barHeight(FakeNavigationBar::Size::small));
    EXPECT_EQ(pane.topBar()->titleLabel()->text(), "Guide");
    EXPECT_EQ(pane.programsList()->geometry().top(), pane.topBar()->height()) << "the list fills the pane under the bar";
    QTest::mouseClick(pane.topBar()->backButton(), Qt::LeftButton);
    EXPECT_FALSE(control.showPrograme());
}
