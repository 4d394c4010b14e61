#include "KitTestSupport.h"

#include "platform/ui/controls/Buttons.h"
#include "platform/ui/controls/FormView.h"
#include "platform/ui/controls/ProgressViews.h"
#include "platform/ui/controls/SpinnerView.h"
#include "platform/ui/navigation/BarButtonItem.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/navigation/NavigationItem.h"
#include "platform/ui/testing/Screenshot.h"
#include "platform/ui/theme/Theme.h"

#include <QLabel>
#include <QVBoxLayout>

using namespace ui;

namespace {

class SampleScreen : public ViewController {
public:
    SampleScreen()
    {
        setTitle("Playlists");
        navigationItem()->setRightBarButtonItems({BarButtonItem::withImage("plus"), BarButtonItem::withMenu("ellipsis.circle", [] { return Menu{}; })});
        navigationItem()->setLeftBarButtonItem(BarButtonItem::withTitle("Edit"));
        auto* count = new QLabel("3 sources");
        setToolbarItems({BarButtonItem::withImage("gearshape"), BarButtonItem::flexibleSpace(), BarButtonItem::withCustomView(count),
                         BarButtonItem::flexibleSpace(), BarButtonItem::withImage("info.circle")});
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 8); // the grouped form runs to the screen's edges
        auto* form = new FormView(this);
        auto* section = form->addSection("Sources", "Sources sync across your devices.");
        section->addRow("Refresh automatically", new Switch);
        section->addNavigationRow("Update frequency", "Daily", [] {});
        section->addButtonRow("Delete playlist", [] {}, true);
        layout->addWidget(form);
        auto* row = new QHBoxLayout;
        row->setContentsMargins(12, 0, 12, 0);
        auto* pill = new PillButton("Update");
        pill->setSymbol("arrow.clockwise");
        row->addWidget(pill);
        auto* loading = new PillButton("Loading");
        loading->setLoading(true);
        row->addWidget(loading);
        auto* spinner = new SpinnerView;
        spinner->setFixedSize(40, 40);
        spinner->setFrozenTime(0);
        row->addWidget(spinner);
        auto* ring = new CircularProgressView;
        ring->setProgress(0.6);
        row->addWidget(ring);
        layout->addLayout(row);
    }
};

QImage renderStack(Appearance appearance, QSize size)
{
    Theme::shared().setAppearance(appearance);
    Theme::shared().applyToApplication();
    auto* nav = new NavigationController(new SampleScreen);
    nav->setPrefersLargeTitles(true);
    nav->setToolbarHidden(false);
    return Screenshot::render(nav, size);
}

QColor average(const QImage& image, QRect area)
{
    qint64 r = 0, g = 0, b = 0, n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            r += c.red(), g += c.green(), b += c.blue(), ++n;
        }
    return QColor(int(r / n), int(g / n), int(b / n));
}

} // namespace

TEST(KitScreenshotTest, NavigationStackInLightAndDark)
{
    AnimationsDisabled still;
    const QString folder = QStringLiteral(MIRELO_TEST_BUILD_DIR) + "/screenshots";
    const QSize size(390, 700);
    const QImage light = renderStack(Appearance::Light, size);
    const QImage dark = renderStack(Appearance::Dark, size);
    Theme::shared().setAppearance(Appearance::System);
    Theme::shared().applyToApplication();
    ASSERT_EQ(light.size(), size);
    EXPECT_TRUE(Screenshot::save(light, folder + "/kit-navigation-light.png"));
    EXPECT_TRUE(Screenshot::save(dark, folder + "/kit-navigation-dark.png"));

    // The bar is light in light appearance and dark in dark; the large title is drawn in the
    // label colour, so the title row holds pixels of that colour.
    const QRect barArea(0, 0, size.width(), 40);
    EXPECT_GT(average(light, barArea).lightness(), 200);
    EXPECT_LT(average(dark, barArea).lightness(), 60);
    auto countNear = [](const QImage& image, QRect area, QColor target) {
        int n = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (std::abs(c.red() - target.red()) + std::abs(c.green() - target.green()) + std::abs(c.blue() - target.blue()) < 60)
                    ++n;
            }
        return n;
    };
    const QRect largeTitle(16, 44, 200, 44);
    EXPECT_GT(countNear(light, largeTitle, Qt::black), 50);
    EXPECT_GT(countNear(dark, largeTitle, Qt::white), 50);
    // Bar items and toolbar symbols are tinted with the accent colour.
    const QColor accent = QColor::fromRgb(Theme::defaultAccent);
    EXPECT_GT(countNear(light, QRect(size.width() - 100, 0, 100, 44), accent), 10);
    EXPECT_GT(countNear(light, QRect(0, size.height() - 44, 60, 44), accent), 10);
}
