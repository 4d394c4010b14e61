// The catalogue screens driven with QTest over a loopback portal: grids, cards, opening films and
// series, the detail screens loaded and failed, seasons, episodes and the episode sheet; and their
// screenshots in both appearances at a desktop and a narrow width.
#include "app/ui/AudioView.h"
#include "app/ui/MoreText.h"
#include "app/ui/PeopleView.h"
#include "app/ui/VideoView.h"
#include "app/ui/XTCSection.h"
#include "app/vod/CatalogueGridView.h"
#include "app/vod/CataloguePosterCell.h"
#include "app/vod/CategoryStrip.h"
#include "app/vod/DetailWidgets.h"
#include "app/vod/FilmPlayerHandOver.h"
#include "app/vod/LoadFailureView.h"
#include "app/vod/XTCCategoryCard.h"
#include "app/vod/XTCEpisodeInfoView.h"
#include "app/vod/XTCEpisodeView.h"
#include "app/vod/XTCMovieDataSource.h"
#include "app/vod/XTCMovieViewController.h"
#include "app/vod/XTCMoviesView.h"
#include "app/vod/XTCSeasonsView.h"
#include "app/vod/XTCSerieDataSource.h"
#include "app/vod/XTCSerieViewController.h"
#include "app/vod/XTCSeriesView.h"
#include "platform/ui/collection/CollectionView.h"
#include "platform/ui/controls/Buttons.h"
#include "platform/ui/controls/SpinnerView.h"
#include "platform/ui/core/HostingController.h"
#include "platform/ui/core/Window.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/testing/Screenshot.h"
#include "platform/ui/theme/Animation.h"
#include "platform/ui/theme/Theme.h"

#include "tests/app/vod/VodTestSupport.h"

#include <QApplication>
#include <QBuffer>
#include <QLabel>
#include <QPainter>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

using namespace vodtest;

namespace {

QStringList texts(const QWidget* root)
{
    QStringList list;
    for (const QLabel* label : root->findChildren<QLabel*>())
        if (label->isVisibleTo(root->window()) || !label->isHidden())
            list << label->text();
    return list;
}

class XTCVodScreensTest : public testsupport::TempHomeTest {
protected:
    VodPortal portal;
    std::vector<std::unique_ptr<orvane::MOVPlaylistInfo>> played;

    void SetUp() override
    {
        const QColor colors[] = {QColor(0x1E, 0x3C, 0x72), QColor(0xB0, 0x3A, 0x2E), QColor(0x2E, 0x7D, 0x32), QColor(0x6A, 0x1B, 0x9A)};
        for (int i = 0; i < 4; ++i)
            portal.server().serve("/posters/" + std::to_string(i) + ".png", picture(QSize(300, 400), colors[i]), "image/png");
        portal.server().serve("/cover.png", picture(QSize(1280, 720), colors[0]), "image/png");
        const std::string posters = portal.server().baseUrl().toStdString() + "/posters/";
        portal.answer("get_vod_categories", "", categoriesJson({{"1", "Action"}, {"2", "Drama"}, {"3", "Comedy & Family"}}));
        portal.answer("get_vod_streams", "1", filmsJson(1, 14, "Action", posters));
        portal.answer("get_vod_streams", "2", filmsJson(40, 3, "Drama"));
        portal.answer("get_series_categories", "", categoriesJson({{"5", "Crime"}, {"6", "Documentary"}}));
        portal.answer("get_series", "5", seriesJson(100, 9, "Harbour Lights"));
        portal.answer("get_vod_info", "7", filmInfo(posters));
        portal.answer("get_series_info", "100", seriesInfo(posters));
        FilmPlayerHandOver::setOpener([this](std::unique_ptr<orvane::MOVPlaylistInfo> playlist, ui::ViewController*) {
            played.push_back(std::move(playlist));
        });
    }
    void TearDown() override
    {
        FilmPlayerHandOver::setOpener({});
        ui::Theme::shared().setAppearance(ui::Appearance::System);
    }

    static std::string filmInfo(const std::string& posters)
    {
        return R"({"info":{"duration_secs":5400,"duration":"01:30:00",)"
               R"("video":{"index":0,"width":1920,"height":1080,"codec_name":"h264","r_frame_rate":"25/1","disposition":{}},)"
               R"("audio":[{"index":1,"channels":2,"codec_name":"aac","disposition":{}},{"index":2,"channels":6,"codec_name":"ac3","disposition":{}}],)"
               R"("bitrate":900,"releasedate":"2001-04-12","age":"12+","genre":"Drama, Adventure","kinopoisk_url":"https://films.example/title/7",)"
               R"("youtube_trailer":"abc123","description":"A crew of sailors crosses the ocean in wartime, carrying a cargo nobody names.",)"
               R"("director":"Ann Lee","actors":"Cy Dee, Eve Fox","cast":"Cy Dee, Eve Fox","cover_big":")" + posters + R"(1.png"},)"
               R"("movie_data":{"stream_id":7,"name":"F","added":"1","category_id":"1","container_extension":"mkv"}})";
    }
    static std::string seriesInfo(const std::string& posters)
    {
        std::string episodes;
        for (int i = 1; i <= 12; ++i) {
            if (!episodes.empty())
                episodes += ",";
            episodes += R"({"id":")" + std::to_string(1000 + i) + R"(","title":"Episode )" + std::to_string(i) +
                        (i == 2 ? " with a title long enough to wrap onto a third line of the footer" : "") +
                        R"(","season":1,"episode_num":)" + std::to_string(i) +
                        R"(,"container_extension":"mkv","info":{"duration_secs":2712,"releasedate":"2019-03-0)" + std::to_string(i % 9 + 1) +
                        R"(","rating":"7.4","plot":"  The harbour wakes.\n","movie_image":")" + posters + std::to_string(i % 4) + R"(.png"}})";
        }
        return R"({"info":{"name":"Harbour Lights","category_id":"5","release_date":"2019","genre":"Crime, Drama","rating_5based":"4.5",)"
               R"("director":"Ann Lee","cast":"Cy Dee, Eve Fox"},"seasons":[{"name":"Season 1","episode_count":"12","season_number":1},)"
               R"({"name":"Specials","episode_count":"1","season_number":0}],)"
               R"("episodes":{"1":[)" + episodes + R"(],"0":[{"id":"9000","title":"Behind the Scenes","info":{}}],)"
               R"("10":[{"id":"9100","title":"Later","info":{},"season":10,"episode_num":1}]}})";
    }


    static QString folder() { return QStringLiteral(MIRELO_TEST_BUILD_DIR) + "/screenshots/vod"; }
};

// The header's column, once the screen shows it laid out.
SpringingColumn* laidOutHeader(const QWidget* screen)
{
    auto* column = screen->findChild<SpringingColumn*>();
    if (column) {
        EXPECT_TRUE(waitFor([&] { return column->parentWidget()->isVisible() && column->geometry().isValid(); }));
    }
    return column;
}

// What arrived springs the header's lines in on the player's spring, from where the lines that
// were there stood: `before` is the header's height then, 0 for none (all come up from under its
// bottom edge). The test lets them come to rest.
void expectSpringsInFrom(SpringingColumn* column, int before)
{
    ASSERT_NE(column, nullptr);
    QPropertyAnimation* spring = runningAnimation(column, "springOffset");
    ASSERT_NE(spring, nullptr);
    EXPECT_EQ(spring->easingCurve(), ui::Animation::easing(ui::Animation::Curve::CriticalSpring));
    EXPECT_EQ(spring->duration(), ui::Animation::springSettleMs);
    spring->pause();
    spring->setCurrentTime(0);
    const qreal start = column->springOffset();
    spring->resume();
    ASSERT_TRUE(waitFor([&] { return column->springOffset() == 0; }));
    QApplication::processEvents();
    EXPECT_GT(start, 0);
    EXPECT_EQ(start, column->parentWidget()->height() - before) << "the lines that stood start where they stood";
}

XTC::VodStream film(qint64 id, const QString& name)
{
    XTC::VodStream stream;
    stream.streamId = id;
    stream.name = name;
    stream.rating5Based = platform::json::DynamicDouble::string("3.5");
    stream.containerExtension = "mkv";
    return stream;
}

} // namespace

TEST_F(XTCVodScreensTest, TheFilmGridAtPhoneWidthHasThreeColumnsAndOpensAPosterOnTheStack)
{
    auto* view = new XTCMoviesView(portal.client());
    Screen screen = host(view, QSize(390, 844), "Movies");
    CatalogueGridView* grid = view->grid();
    ASSERT_TRUE(waitFor([&] { return grid->state() == CatalogueGridView::State::Content && grid->itemCount() == 14; }));
    QApplication::processEvents();

    ui::CollectionView* collection = grid->collectionView();
    ASSERT_EQ(collection->viewport()->width(), 390);
    const QRect first = collection->visualRect({0, 0});
    const QRect third = collection->visualRect({0, 2});
    const QRect fourth = collection->visualRect({0, 3});
    EXPECT_EQ(first.size(), QSize(114, 152));
    EXPECT_EQ(first.left(), 12);
    EXPECT_EQ(third.left(), 12 + 2 * (114 + 12));
    EXPECT_EQ(fourth.left(), 12);
    EXPECT_EQ(fourth.top() - first.top(), 152 + 12);
    EXPECT_EQ(first.top(), 44 + 12); // under the strip

    const QList<CategoryCardButton*> cards = grid->strip()->cards();
    ASSERT_EQ(cards.size(), 3);
    EXPECT_EQ(cards[2]->title(), "Comedy & Family");
    EXPECT_TRUE(cards[0]->isSelectedCard());
    EXPECT_TRUE(cards[0]->showsSymbol());
    EXPECT_FALSE(cards[1]->isSelectedCard());

    // Another card: it takes the selection and its spinner, the old posters stay until the new ones come.
    portal.hold("get_vod_streams", "2");
    QTest::mouseClick(cards[1], Qt::LeftButton);
    EXPECT_TRUE(cards[1]->isSelectedCard());
    EXPECT_TRUE(cards[1]->showsSpinner());
    EXPECT_FALSE(cards[0]->isSelectedCard());
    EXPECT_EQ(grid->itemCount(), 14);
    portal.release("get_vod_streams", "2");
    ASSERT_TRUE(waitFor([&] { return grid->itemCount() == 3; }));
    EXPECT_TRUE(cards[1]->showsSymbol());

    // A click on a poster pushes the film's screen; Enter on the focused poster does the same.
    QApplication::processEvents();
    QTest::mouseClick(collection->viewport(), Qt::LeftButton, {}, collection->visualRect({0, 1}).center());
    ASSERT_TRUE(waitFor([&] { return qobject_cast<XTCMovieViewController*>(screen.navigation->topViewController()) != nullptr; }));
    auto* detail = qobject_cast<XTCMovieViewController*>(screen.navigation->topViewController());
    EXPECT_EQ(detail->preferredTitle(), "Drama 41");
    EXPECT_EQ(detail->preferredStrecheyHeight(), 870);
    screen.navigation->popViewController(false);
    QApplication::processEvents();
    collection->setCurrentItem(ui::IndexPath{0, 2});
    QTest::keyClick(collection, Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return screen.navigation->viewControllers().size() == 2; }));
    EXPECT_EQ(qobject_cast<XTCMovieViewController*>(screen.navigation->topViewController())->preferredTitle(), "Drama 42");
}

// The posters take the keys when they replace the spinner and again when a film pushed from them
// goes, as the channel grid does: arrows, Home and End move the ring, Return opens the film.
TEST_F(XTCVodScreensTest, ThePostersTakeTheKeysWhenTheyArriveAndWhenAFilmGoes)
{
    auto* view = new XTCMoviesView(portal.client());
    Screen screen = host(view, QSize(800, 700), "Movies");
    CatalogueGridView* grid = view->grid();
    ASSERT_TRUE(waitFor([&] { return grid->state() == CatalogueGridView::State::Content && grid->itemCount() == 14; }));
    ui::CollectionView* collection = grid->collectionView();
    ASSERT_TRUE(waitFor([&] { return QApplication::focusWidget() == collection; }));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
    EXPECT_EQ(collection->currentItem(), (ui::IndexPath{0, 13}));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    EXPECT_EQ(collection->currentItem(), (ui::IndexPath{0, 1}));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return screen.navigation->viewControllers().size() == 2; }));
    EXPECT_EQ(qobject_cast<XTCMovieViewController*>(screen.navigation->topViewController())->preferredTitle(), "Action 2");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return screen.navigation->viewControllers().size() == 1; }));
    ASSERT_TRUE(waitFor([&] { return QApplication::focusWidget() == collection; }));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    EXPECT_EQ(collection->currentItem(), (ui::IndexPath{0, 2}));
}

TEST_F(XTCVodScreensTest, WithoutANavigationStackTheSeriesScreenIsPresented)
{
    auto* view = new XTCSeriesView(portal.client());
    auto* root = new ui::HostingController(view);
    ui::Window window(root);
    window.resize(800, 700);
    window.show();
    ASSERT_TRUE(waitFor([&] { return view->grid()->itemCount() == 9; }));
    QApplication::processEvents();
    ui::CollectionView* collection = view->grid()->collectionView();
    QTest::mouseClick(collection->viewport(), Qt::LeftButton, {}, collection->visualRect({0, 0}).center());
    ASSERT_TRUE(waitFor([&] { return qobject_cast<XTCSerieViewController*>(root->presentedViewController()) != nullptr; }));
}

TEST_F(XTCVodScreensTest, AFailedCatalogueShowsRetryInsteadOfASpinner)
{
    VodPortal broken;
    auto* view = new XTCMoviesView(broken.client());
    Screen screen = host(view, QSize(700, 600), "Movies");
    CatalogueGridView* grid = view->grid();
    ASSERT_TRUE(waitFor([&] { return grid->state() == CatalogueGridView::State::Failed; }));
    ASSERT_NE(grid->visibleFailure(), nullptr);
    EXPECT_FALSE(grid->spinner()->isVisible());

    broken.answer("get_vod_categories", "", categoriesJson({{"1", "Action"}}));
    broken.answer("get_vod_streams", "1", "not json");
    QTest::mouseClick(grid->visibleFailure()->retryButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return grid->state() == CatalogueGridView::State::Content; }));
    ASSERT_TRUE(waitFor([&] { return grid->showsEntriesFailure(); }));
    EXPECT_EQ(grid->strip()->cards().size(), 1); // the strip stays above the failure

    broken.answer("get_vod_streams", "1", filmsJson(1, 2, "Action"));
    QTest::mouseClick(grid->visibleFailure()->retryButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return grid->itemCount() == 2 && !grid->showsEntriesFailure(); }));
}

TEST_F(XTCVodScreensTest, TheFilmScreenShowsItsInformationAndPlaysTheFilm)
{
    portal.hold("get_vod_info", "7");
    auto* detail = new XTCMovieViewController(portal.client(), film(7, "The Long Voyage"));
    Screen screen = hostController(detail, QSize(1024, 900));
    EXPECT_TRUE(detail->isLoaded()); // at once: the information fills in when it comes
    auto* column = laidOutHeader(detail);
    ASSERT_NE(column, nullptr);
    const int before = column->parentWidget()->height();
    portal.release("get_vod_info", "7");
    ASSERT_TRUE(waitFor([&] { return detail->dataSource()->vod().has_value(); }));
    expectSpringsInFrom(column, before);
    QApplication::processEvents();

    const QStringList shown = texts(detail);
    for (const char* expected : {"The Long Voyage", "2001-04-12", "1h 30m", "12+", "Cast & Crew", "Media Info"})
        EXPECT_TRUE(shown.contains(expected)) << expected;
    const QList<VideoView*> videos = detail->findChildren<VideoView*>();
    const QList<AudioView*> audios = detail->findChildren<AudioView*>();
    EXPECT_EQ(videos.size(), 1);
    EXPECT_EQ(audios.size(), 2);
    EXPECT_EQ(detail->findChildren<PeopleView*>().value(0)->cellCount(), 3); // the cast repeats the actors
    EXPECT_EQ(detail->findChildren<MoreText*>().size(), 1);

    QList<QUrl> opened;
    DetailWidgets::setLinkOpener([&](const QUrl& url) { opened << url; });
    for (QToolButton* button : detail->findChildren<QToolButton*>())
        if (button->text().startsWith("https://films.example"))
            QTest::mouseClick(button, Qt::LeftButton);
    DetailWidgets::setLinkOpener({});
    EXPECT_EQ(opened, QList<QUrl>({QUrl("https://films.example/title/7")}));

    QAbstractButton* play = nullptr;
    for (QToolButton* button : detail->findChildren<QToolButton*>())
        if (button->toolTip() == "Play")
            play = button;
    ASSERT_NE(play, nullptr);
    QTest::mouseClick(play, Qt::LeftButton);
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0]->movs.size(), 1u);
    EXPECT_EQ(played[0]->mov()->subtitle, "A crew of sailors crosses the ocean in wartime, carrying a cargo nobody names.");
}

TEST_F(XTCVodScreensTest, AFailedFilmScreenKeepsTitleAndPlayAndOffersRetry)
{
    auto* detail = new XTCMovieViewController(portal.client(), film(8, "Lost Reel")); // no answer for 8
    Screen screen = hostController(detail, QSize(1024, 900));
    ASSERT_TRUE(waitFor([&] { return detail->dataSource()->loadFailed(); }));
    QApplication::processEvents();
    EXPECT_TRUE(texts(detail).contains("Lost Reel"));
    LoadFailureView* failure = detail->findChild<LoadFailureView*>();
    ASSERT_NE(failure, nullptr);
    EXPECT_EQ(failure->message(), "The film's information could not be loaded.");
    // Where the information would be: inside the first screen, without scrolling.
    QWidget* window = screen.window.get();
    for (QWidget* part : {static_cast<QWidget*>(failure->findChild<QLabel*>()), static_cast<QWidget*>(failure->retryButton())}) {
        ASSERT_TRUE(part->isVisibleTo(window));
        const QRect inWindow(part->mapTo(window, QPoint(0, 0)), part->size());
        EXPECT_TRUE(window->rect().contains(inWindow)) << inWindow.y() << " " << inWindow.height();
    }
    // And it is drawn legibly: the message's text stands out from what lies under it.
    const QImage shot = ui::Screenshot::grab(window);
    const QLabel* message = failure->findChild<QLabel*>();
    const QRect area(message->mapTo(window, QPoint(0, 0)), message->size());
    int darkest = 255, lightest = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const int gray = qGray(shot.pixel(x, y));
            darkest = std::min(darkest, gray);
            lightest = std::max(lightest, gray);
        }
    EXPECT_GT(lightest - darkest, 120);
    portal.answer("get_vod_info", "8", filmInfo(""));
    QTest::mouseClick(failure->retryButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return detail->dataSource()->vod().has_value(); }));
    QApplication::processEvents();
    EXPECT_TRUE(texts(detail).contains("Media Info"));
}

TEST_F(XTCVodScreensTest, TheSeriesScreenOffersSeasonsPlaysEpisodesAndOpensTheirSheet)
{
    XTC::Serie entry;
    entry.seriesId = 100;
    entry.name = "Harbour Lights";
    entry.youtubeTrailer = "xyz";
    auto* detail = new XTCSerieViewController(portal.client(), entry);
    Screen screen = hostController(detail, QSize(1024, 900));
    ASSERT_TRUE(waitFor([&] { return detail->isLoaded(); }));
    // The page shows as the information arrives: the whole header comes up from under its edge.
    expectSpringsInFrom(detail->findChild<SpringingColumn*>(), 0);
    QApplication::processEvents();
    XTCSeasonsView* seasons = detail->findChild<XTCSeasonsView*>();
    ASSERT_NE(seasons, nullptr);
    EXPECT_EQ(seasons->seasonKeys(), QStringList({"0", "1", "10"}));
    EXPECT_EQ(detail->dataSource()->seasonNumberSelection(), "0");
    const ui::Menu menu = seasons->seasonMenu();
    ASSERT_EQ(menu.children.size(), 3);
    EXPECT_EQ(menu.children[0].action().title, "Specials");
    EXPECT_EQ(menu.children[0].action().state, ui::MenuAction::State::On);
    EXPECT_EQ(menu.children[1].action().title, "Season 1");
    EXPECT_EQ(menu.children[2].action().title, "Season 10");
    menu.children[1].action().handler();
    EXPECT_EQ(detail->dataSource()->seasonNumberSelection(), "1");
    EXPECT_NE(runningAnimation(seasons->episodeRow(), "opacity"), nullptr) << "the specials' row fades out over season 1";
    ASSERT_TRUE(waitFor([&] { return detailSettled(detail); }));
    QApplication::processEvents();
    EXPECT_EQ(static_cast<QAbstractButton*>(seasons->menuButton())->text(), "Season 1");
    {
        // The menu's chevron follows the season's title: the gap between them, the widest run of
        // empty columns inside what is drawn, lies in the right half of the drawing.
        QWidget* button = seasons->menuButton();
        const QImage drawn = button->grab().toImage();
        const int background = qGray(drawn.pixel(drawn.width() / 2, 2));
        std::vector<bool> inked(drawn.width(), false);
        for (int x = 0; x < drawn.width(); ++x)
            for (int y = 4; y < drawn.height() - 4; ++y)
                if (std::abs(qGray(drawn.pixel(x, y)) - background) > 60)
                    inked[x] = true;
        const auto first = int(std::find(inked.begin(), inked.end(), true) - inked.begin());
        const auto last = int(drawn.width() - 1 - (std::find(inked.rbegin(), inked.rend(), true) - inked.rbegin()));
        ASSERT_LT(first, last);
        int gapStart = first, gapLength = 0;
        for (int x = first, run = 0; x <= last; ++x) {
            run = inked[x] ? 0 : run + 1;
            if (run > gapLength) {
                gapLength = run;
                gapStart = x - run + 1;
            }
        }
        EXPECT_GE(gapLength, 3);
        EXPECT_GT(gapStart + gapLength / 2, (first + last) / 2) << first << ".." << last << " gap at " << gapStart;
    }
    {
        // A bordered pill 15 points in: a tinted fill whose ends are fully rounded, so its corners
        // show what lies under the button.
        QWidget* button = seasons->menuButton();
        EXPECT_EQ(button->mapTo(seasons, QPoint(0, 0)).x(), 15);
        const QImage shot = ui::Screenshot::grab(screen.window.get());
        const QPoint origin = button->mapTo(screen.window.get(), QPoint(0, 0));
        auto distance = [](QRgb a, QRgb b) {
            return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
        };
        const QRgb under = shot.pixel(origin + QPoint(-4, button->height() / 2));
        const QRgb corner = shot.pixel(origin + QPoint(3, 4)); // inside a 10-point rounded corner, outside a pill's end
        const QRgb fill = shot.pixel(origin + QPoint(button->width() / 2, 2));
        EXPECT_LT(distance(corner, under), 12);
        EXPECT_GT(distance(fill, under), 30);
    }

    // The row is virtual: twelve episodes, only those in view are built.
    ui::CollectionView* row = seasons->episodeRow();
    EXPECT_EQ(row->dataSource()->numberOfItems(0), 12);
    row->layoutCells();
    EXPECT_LT(row->visibleCellCount(), 12);
    auto* second = qobject_cast<XTCEpisodeView*>(row->cellForItem({0, 1}));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->codeText(), "S01E02");
    EXPECT_EQ(second->width(), 170);
    QTest::mouseClick(row->viewport(), Qt::LeftButton, {}, row->visualRect({0, 1}).center());
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0]->movs.size(), 12u);
    EXPECT_EQ(played[0]->mov()->title, second->episode().title);
    EXPECT_EQ(played[0]->mov()->subtitle, "S01E02");

    QTest::mouseClick(second->detailsButton(), Qt::LeftButton);
    auto* sheet = qobject_cast<ui::NavigationController*>(detail->presentedViewController());
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->sheetDetents(), QList<ui::SheetDetent>({ui::SheetDetent{0.999}}));
    auto* info = qobject_cast<XTCEpisodeInfoView*>(sheet->topViewController());
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->runningTimeText(), "45m 12s");
    ASSERT_TRUE(info->stars().has_value());
    EXPECT_NEAR(*info->stars(), 3.7, 1e-9);
    EXPECT_EQ(info->plotText(), "The harbour wakes.");
    QApplication::processEvents();
    const int stillHeight = info->poster()->height();
    EXPECT_EQ(info->textBlock()->y(), stillHeight - 90);
    {
        // The still casts a soft black shadow without offset: drawn by what holds it, just past its
        // edge and gone a few points further.
        QWidget* column = info->poster()->parentWidget();
        QImage under(column->size(), QImage::Format_ARGB32_Premultiplied);
        under.fill(Qt::transparent);
        column->render(&under, QPoint(), QRegion(), {}); // the column alone: no background, no children
        const int x = column->width() / 2;
        EXPECT_GT(qAlpha(under.pixel(x, stillHeight)), 10);
        EXPECT_EQ(qAlpha(under.pixel(x, stillHeight + 8)), 0);
        EXPECT_EQ(qAlpha(under.pixel(x, stillHeight / 2)), 0) << "never under the still itself";
    }
    QTest::keyClick(info, Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return detail->presentedViewController() == nullptr; }));
}

TEST_F(XTCVodScreensTest, Screenshots)
{
    for (ui::Appearance appearance : {ui::Appearance::Light, ui::Appearance::Dark})
        for (QSize size : {QSize(1024, 768), QSize(390, 844)}) {
            ui::Theme::shared().setAppearance(appearance);
            ui::Theme::shared().applyToApplication();
            const QString tag =
                QString("%1-%2").arg(size.width()).arg(appearance == ui::Appearance::Dark ? "dark" : "light");

            {
                auto* films = new XTCMoviesView(portal.client());
                Screen screen = host(films, size, "Movies");
                ASSERT_TRUE(waitFor([&] { return films->grid()->itemCount() == 14 && postersArrived(films->grid()); }));
                const QImage shot = ui::Screenshot::grab(screen.window.get());
                EXPECT_EQ(shot.size(), size);
                ASSERT_TRUE(ui::Screenshot::save(shot, folder() + "/films-grid-" + tag + ".png"));
            }
            {
                auto* series = new XTCSeriesView(portal.client());
                Screen screen = host(series, size, "TV Series");
                ASSERT_TRUE(waitFor([&] { return series->grid()->itemCount() == 9 && postersArrived(series->grid()); }));
                ASSERT_TRUE(ui::Screenshot::save(ui::Screenshot::grab(screen.window.get()), folder() + "/series-grid-" + tag + ".png"));
            }
            {
                XTC::VodStream stream = film(7, "The Long Voyage");
                stream.streamIcon = portal.server().baseUrl() + "/cover.png";
                auto* detail = new XTCMovieViewController(portal.client(), stream);
                Screen screen = hostController(detail, size);
                ASSERT_TRUE(waitFor([&] {
                    return detail->dataSource()->vod().has_value() && !detail->headerImage().isNull() && detailSettled(detail);
                }));
                ASSERT_TRUE(ui::Screenshot::save(ui::Screenshot::grab(screen.window.get()), folder() + "/film-detail-" + tag + ".png"));
                detail->scrollHeaderTo(-(detail->strechyHeaderHeight() - size.height() / 3.0));
                ASSERT_TRUE(
                    ui::Screenshot::save(ui::Screenshot::grab(screen.window.get()), folder() + "/film-detail-body-" + tag + ".png"));
            }
            {
                auto* detail = new XTCMovieViewController(portal.client(), film(8, "Lost Reel"));
                Screen screen = hostController(detail, size);
                ASSERT_TRUE(waitFor([&] { return detail->dataSource()->loadFailed(); }));
                detail->scrollHeaderTo(-(detail->strechyHeaderHeight() - size.height() / 1.5));
                ASSERT_TRUE(
                    ui::Screenshot::save(ui::Screenshot::grab(screen.window.get()), folder() + "/film-detail-failed-" + tag + ".png"));
            }
            {
                XTC::Serie entry;
                entry.seriesId = 100;
                entry.name = "Harbour Lights";
                entry.cover = portal.server().baseUrl() + "/cover.png";
                entry.youtubeTrailer = "xyz";
                auto* detail = new XTCSerieViewController(portal.client(), entry);
                Screen screen = hostController(detail, size);
                ASSERT_TRUE(waitFor([&] { return detail->isLoaded() && !detail->headerImage().isNull(); }));
                detail->dataSource()->setSeasonNumberSelection("1");
                detail->scrollHeaderTo(-(detail->strechyHeaderHeight() - size.height() / 1.6));
                XTCSeasonsView* seasons = detail->findChild<XTCSeasonsView*>();
                ASSERT_TRUE(waitFor([&] {
                    seasons->episodeRow()->layoutCells();
                    auto* cell = qobject_cast<XTCEpisodeView*>(seasons->episodeRow()->cellForItem({0, 0}));
                    return cell && cell->artwork().hasImage() && detailSettled(detail);
                }));
                ASSERT_TRUE(ui::Screenshot::save(ui::Screenshot::grab(screen.window.get()), folder() + "/series-detail-" + tag + ".png"));

                auto* cell = qobject_cast<XTCEpisodeView*>(seasons->episodeRow()->cellForItem({0, 1}));
                cell->showDetails();
                auto* sheet = qobject_cast<ui::NavigationController*>(detail->presentedViewController());
                ASSERT_NE(sheet, nullptr);
                auto* info = qobject_cast<XTCEpisodeInfoView*>(sheet->topViewController());
                ASSERT_TRUE(waitFor([&] {
                    return info->poster() && info->poster()->hasImage() &&
                           sheet->appearanceState() == ui::ViewController::AppearanceState::Appeared;
                }));
                ASSERT_TRUE(ui::Screenshot::save(ui::Screenshot::grab(screen.window.get()), folder() + "/episode-sheet-" + tag + ".png"));
            }
        }
}
