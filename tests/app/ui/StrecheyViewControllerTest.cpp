/*
 * Runs the stretchy detail screen inside a real window and navigation stack and reads back what is
 * shown: bar alpha, style and title, the back menu, the cropped header picture and pixels of the
 * grabbed window. A small subclass supplies fixed content tall enough to scroll. The scrolling
 * tests push it, call setLoaded, move the header with scrollHeaderTo and then compare. The fixture
 * keeps animations off, but pictures are cropped asynchronously, so tests that use them wait for a
 * signal or poll.
 */
#include "app/ui/AgeView.h"
#include "app/ui/GenresView.h"
#include "app/ui/MoreText.h"
#include "app/ui/RatingView.h"
#include "app/ui/StrecheyViewController.h"
#include "app/ui/StrecheyView.h"
#include "platform/ui/core/Window.h"
#include "platform/ui/navigation/NavigationBar.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/navigation/NavigationItem.h"
#include "platform/ui/testing/Screenshot.h"
#include "platform/ui/theme/Animation.h"
#include "platform/ui/theme/Theme.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TempHome.h"
#include "tests/support/ImageBytes.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QLabel>
#include <QScrollArea>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace ui;

namespace {

// Draws a diagonal gradient crossed by slanted white lines and returns it as PNG bytes for the
// server. Line width and spacing follow the picture's width: at 1920 the lines are 19 pixels wide
// and 160 apart. The width must be at least 12, or the step would be 0 and the loop would not end.
std::string pictureBytes(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient g(0, 0, size.width(), size.height());
    g.setColorAt(0, QColor(0x1E, 0x3C, 0x72));
    g.setColorAt(0.5, QColor(0xE0, 0x7A, 0x2F));
    g.setColorAt(1, QColor(0x2A, 0x52, 0x98));
    p.fillRect(image.rect(), g);
    p.setPen(QPen(Qt::white, size.width() / 100));
    for (int x = 0; x < size.width(); x += size.width() / 12)
        p.drawLine(x, 0, x + size.height() / 2, size.height());
    // The painter has to let go of the image before it is encoded.
    p.end();
    return testsupport::encodedPNG(image);
}

// The screen under test, with a header, a body and a footer built by the three functions handed to
// the base class. The two addresses and the preferred header height vary between tests.
class Detail : public StrecheyViewController {
public:
    Detail(const QUrl& small, const QUrl& large, qreal preferred)
        : StrecheyViewController(
              "The Long Voyage Home", small, large, Theme::shared().palette().groupedBackground, preferred,
              [] {
                  auto* header = new QWidget;
                  auto* column = new QVBoxLayout(header);
                  auto* title = new QLabel("The Long Voyage Home");
                  QFont f = title->font();
                  f.setPointSize(20);
                  f.setBold(true);
                  title->setFont(f);
                  QPalette pal = title->palette();
                  // White whatever the appearance, because the title lies over the picture; the
                  // brightness test below depends on it.
                  pal.setColor(QPalette::WindowText, Qt::white);
                  title->setPalette(pal);
                  column->addWidget(title, 0, Qt::AlignHCenter);
                  column->addWidget(new GenresView({"Drama", "Adventure"}), 0, Qt::AlignHCenter);
                  column->addWidget(new AgeView("12+"), 0, Qt::AlignHCenter);
                  return header;
              },
              [] {
                  auto* body = new QWidget;
                  auto* column = new QVBoxLayout(body);
                  column->setContentsMargins(18, 12, 18, 12);
                  // A fixed rating whose setter discards the value, so the screen looks the same
                  // in every shot.
                  column->addWidget(new RatingView(5, [] { return 3.5; }, [](double) {}));
                  column->addWidget(new MoreText("The Long Voyage Home",
                                                 "A crew of merchant sailors crosses the ocean in wartime, carrying a cargo "
                                                 "nobody names, while each man keeps his own reason for never going home."));
                  // Makes the page longer than the window, so the header can be scrolled right
                  // under the bar.
                  body->setMinimumHeight(1400);
                  return body;
              },
              [] { return new QLabel("Footer"); })
    {
        // Differs from the name given to the base class. The bar shows that name once the header
        // has gone, while the back menu lists this title, so the tests can tell which of the two
        // was used.
        setTitle("Dune");
    }
};

class StrecheyViewControllerTest : public testsupport::TempHomeTest {
protected:
    // Lives as long as the fixture object, which is made anew for each test, so animations are off
    // for the whole test body.
    AnimationsDisabled still;
};

} // namespace

TEST_F(StrecheyViewControllerTest, HeaderHeightFollowsTheViewAndTheBarFadesWithTheHeader)
{
    auto* root = new ViewController;
    root->setTitle("Films");
    auto* nav = new NavigationController(root);
    Window window(nav);
    window.resize(390, 600);
    window.show();
    auto* detail = new Detail({}, {}, 640);
    nav->pushViewController(detail, false);
    QApplication::processEvents();
    EXPECT_EQ(detail->strechyHeaderHeight(), 600 - 44);
    // With 844 - 44 = 800 points available the preferred 640 fits, so the height stops following
    // the window.
    window.resize(390, 844);
    QApplication::processEvents();
    const qreal H = detail->strechyHeaderHeight();
    EXPECT_EQ(H, 640);
    // First appearance: clear bar, no title, the back button fully shown.
    EXPECT_EQ(detail->navigationBarAlpha(), -1);
    EXPECT_EQ(nav->barAlpha(), 0);
    EXPECT_EQ(nav->navigationBar()->titleLabel()->text(), "");
    detail->setLoaded(true);
    // The bar's height serves as the position of its lower edge, from which the cases measure.
    const qreal inset = nav->navigationBar()->height();
    struct Case {
        qreal below;
        qreal barAlpha;
        qreal buttonOpacity;
        QString title;
    };
    // The bar stays clear while the header's foot is 20, 15 or 10 points below it. Only at 0 do
    // the background and the title appear.
    for (const Case& c : {Case{20, 0, 1, ""}, Case{15, 0, std::sqrt(0.5), ""}, Case{10, 0, 0, ""}, Case{0, 1, 1, "The Long Voyage Home"}}) {
        // The argument is the header's top edge. Adding H to it gives inset + below, which is
        // where the foot should stand.
        detail->scrollHeaderTo(inset + c.below - H);
        EXPECT_NEAR(*detail->geometryMinY(), inset + c.below - H, 0.5);
        EXPECT_NEAR(nav->barAlpha(), c.barAlpha, 0.05) << c.below;
        EXPECT_EQ(detail->navigationItem()->title(), c.title) << c.below;
    }
    // Leaving restores an opaque bar; coming back restores the fade as it was left.
    auto* next = new ViewController;
    next->setTitle("Cast");
    nav->pushViewController(next, false);
    EXPECT_EQ(nav->barAlpha(), 1);
    EXPECT_EQ(nav->barStyle(), NavigationController::BarStyle::Opaque);
    // The last case left the alpha at 1, so that value has to come back, together with the
    // transparent style that lets the screen control the fade again.
    nav->popViewController(false);
    EXPECT_EQ(nav->barStyle(), NavigationController::BarStyle::Transparent);
    EXPECT_NEAR(nav->barAlpha(), 1, 0.05);
}

TEST_F(StrecheyViewControllerTest, BackMenuListsTitledScreensRootFirstAndPopsToTheChoice)
{
    auto* root = new ViewController;
    root->setTitle("Films");
    auto* nav = new NavigationController(root);
    Window window(nav);
    window.resize(390, 844);
    window.show();
    // Takes a place in the stack but must get no menu item: three screens, two entries.
    nav->pushViewController(new ViewController, false); // untitled
    auto* detail = new Detail({}, {}, 640);
    nav->pushViewController(detail, false);
    // The menu holds a single deferred element, so the stack is read when the provider is called,
    // not when the menu is made.
    const Menu menu = StrecheyViewController::backMenu(detail);
    ASSERT_EQ(menu.children.size(), 1);
    ASSERT_EQ(menu.children[0].kind(), MenuElement::Kind::Deferred);
    QList<MenuElement> items;
    // The provider hands its items to a callback, which must have run by the time the size is
    // checked on the next line.
    menu.children[0].provider()([&](QList<MenuElement> made) { items = made; });
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].action().title, "Films");
    EXPECT_EQ(items[1].action().title, "Dune");
    // Choosing the root has to pop both screens above it, the untitled one included.
    items[0].action().handler();
    QApplication::processEvents();
    EXPECT_EQ(nav->viewControllers().size(), 1);
    EXPECT_EQ(nav->topViewController(), root);
    // Once the screen is gone, the menu is empty.
    QList<MenuElement> after{MenuElement(MenuAction{"x"})};
    // The list starts with one item, so it can only end up empty if the provider calls back with
    // an empty list; silence would fail the test.
    StrecheyViewController::backMenu(nullptr).children[0].provider()([&](QList<MenuElement> made) { after = made; });
    EXPECT_TRUE(after.isEmpty());
}

TEST_F(StrecheyViewControllerTest, HeaderPictureFromTheServerIsCroppedOnceAndShotInBothAppearances)
{
    // Declared outside the loop, so the pictures keep the same address in all four combinations of
    // size and appearance.
    testsupport::LoopbackServer server;
    server.serve("/poster.png", pictureBytes(QSize(300, 450)), "image/png");
    server.serve("/backdrop.png", pictureBytes(QSize(1920, 1080)), "image/png");
    const QString folder = QStringLiteral(MIRELO_TEST_BUILD_DIR) + "/screenshots";
    for (Appearance appearance : {Appearance::Light, Appearance::Dark})
        for (QSize size : {QSize(1280, 800), QSize(390, 844)}) {
            Theme::shared().setAppearance(appearance);
            Theme::shared().applyToApplication();
            const QString tag = QString("%1x%2-%3").arg(size.width()).arg(size.height()).arg(appearance == Appearance::Dark ? "dark" : "light");
            auto* root = new ViewController;
            root->setTitle("Films");
            auto* nav = new NavigationController(root);
            Window window(nav);
            window.resize(size);
            window.show();
            // 870 is more than either window can give: the header becomes 800 - 44 = 756 high in
            // the first and 844 - 44 = 800 in the second.
            auto* detail = new Detail(server.url("/poster.png"), server.url("/backdrop.png"), 870);
            nav->pushViewController(detail, false);
            QApplication::processEvents();
            ASSERT_TRUE(Screenshot::save(Screenshot::grab(&window), folder + "/detail-loading-" + tag + ".png"));
            // Until setLoaded is called the page stays hidden, and the shot just taken shows that
            // loading state.
            EXPECT_FALSE(detail->scrollArea()->isVisible());

            // Connected before setLoaded, because the signal may be sent during that call and
            // would otherwise be missed.
            QSignalSpy ready(detail, &StrecheyViewController::headerImageReady);
            detail->setLoaded(true);
            // A picture already in memory can be cropped before setLoaded returns.
            ASSERT_TRUE(ready.count() > 0 || ready.wait(10000));
            const qreal H = detail->strechyHeaderHeight();
            EXPECT_EQ(H, std::min<qreal>(870, size.height() - 44));
            const QImage header = detail->headerImage();
            // The crop must have the header's shape, for instance 1280 / 756 = 1.69 or 390 / 800 =
            // 0.49. The tolerance allows for whole pixels.
            EXPECT_NEAR(qreal(header.width()) / header.height(), size.width() / H, 0.02);
            ASSERT_TRUE(Screenshot::save(Screenshot::grab(&window), folder + "/detail-rest-" + tag + ".png"));

            // Leaves the header's foot 5 points below the bar's edge, close enough for the title
            // to have appeared.
            detail->scrollHeaderTo(nav->navigationBar()->height() - H + 5);
            QApplication::processEvents();
            EXPECT_EQ(ready.count(), 1); // scrolling never crops again
            EXPECT_EQ(nav->navigationBar()->titleLabel()->text().isEmpty(), false);
            ASSERT_TRUE(Screenshot::save(Screenshot::grab(&window), folder + "/detail-scrolled-" + tag + ".png"));
        }
    // The theme is shared by the whole process, so later tests must find it following the system
    // again.
    Theme::shared().setAppearance(Appearance::System);
    Theme::shared().applyToApplication();
}

TEST_F(StrecheyViewControllerTest, HeaderTextShowsWholeAtRestAndGoesWithThePageAfterFading)
{
    auto* root = new ViewController;
    root->setTitle("Films");
    auto* nav = new NavigationController(root);
    Window window(nav);
    window.resize(390, 844);
    window.show();
    auto* detail = new Detail({}, {}, 640);
    nav->pushViewController(detail, false);
    detail->setLoaded(true);
    QApplication::processEvents();
    const qreal H = detail->strechyHeaderHeight();
    QLabel* title = nullptr;
    // The header holds other text besides the title, so the label is picked by its words.
    for (QLabel* label : detail->content()->headerArea()->findChildren<QLabel*>())
        if (label->text() == "The Long Voyage Home")
            title = label;
    ASSERT_NE(title, nullptr);
    // The title is white over the dark foot of the header: its brightest pixel in the window's
    // picture, where the window shows it.
    auto brightest = [&] {
        const QImage shot = Screenshot::grab(&window);
        // Moves the label's rectangle into window coordinates and clips it to the picture, since
        // reading a pixel outside is invalid. A label scrolled right out of the window leaves an
        // empty area and the result is 0.
        const QRect area = QRect(title->mapTo(&window, QPoint()), title->size()) & shot.rect();
        int most = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) {
                const QRgb pixel = shot.pixel(x, y);
                // Takes the weakest channel of each pixel, so only something near white scores
                // high. The picture's orange, for example, would count as 0x2F in spite of its
                // strong red.
                most = std::max(most, std::min({qRed(pixel), qGreen(pixel), qBlue(pixel)}));
            }
        return most;
    };
    // At rest, then nearly scrolled away (the header fades), then back to where it shows whole
    // but higher than at rest.
    struct Step {
        qreal headerFoot; // where the header's bottom edge stands in the page's view
        bool whole;
    };
    // The order matters: 400 comes after 150 to show that the title recovers from fading. With H
    // at 640, the three feet mean header tops of 0, -490 and -240.
    for (const Step& step : {Step{H, true}, Step{150, false}, Step{400, true}}) {
        detail->scrollHeaderTo(step.headerFoot - H);
        const int most = brightest();
        if (step.whole)
            EXPECT_GE(most, 245) << step.headerFoot;
        else
            EXPECT_LT(most, 245) << step.headerFoot;
    }
}

// A picture that arrives while the last one is still being cropped replaces it.
TEST_F(StrecheyViewControllerTest, APictureReplacedWhileCroppingEndsAsTheNewOne)
{
    StrecheyView view(new QWidget, new QWidget, nullptr, QUrl());
    // Size and header height come before the pictures, because together they decide the shape of
    // the crop, here 800 by 400.
    view.resize(800, 600);
    view.setHeaderHeight(400);
    const auto filled = [](QColor color) {
        QImage image(1920, 1080, QImage::Format_RGB32);
        image.fill(color);
        return image;
    };
    view.setImage(filled(Qt::red));
    view.setImage(filled(Qt::blue)); // the red crop is still under way
    // Polls instead of taking the first crop, so a red one that arrives early does no harm as long
    // as blue follows within ten seconds. Pure red has no blue at all, so a value over 200 at the
    // centre can only come from the second picture.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const QImage cropped = view.cropped();
        return !cropped.isNull() && QColor(cropped.pixel(cropped.rect().center())).blue() > 200;
    }, 10000)) << "the header kept the replaced picture";
}
