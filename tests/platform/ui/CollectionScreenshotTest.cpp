#include "CollectionTestViews.h"
#include "KitTestSupport.h"

#include "platform/ui/collection/DiffableDataSource.h"
#include "platform/ui/core/Window.h"
#include "platform/ui/testing/Screenshot.h"
#include "platform/ui/theme/Font.h"
#include "platform/ui/theme/Theme.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

using namespace ui;
using uitest::BandBackground;
using uitest::HeaderView;
using uitest::TileCell;

namespace {

class SampleCollection : public ViewController {
public:
    SampleCollection()
        : view_(new CollectionView([this](int section, const LayoutEnvironment& env) { return sectionLayout(section, env); }))
    {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(view_);
        view_->registerCell<TileCell>();
        view_->registerSupplementaryView<HeaderView>(elementKindText(ElementKind::SectionHeader));
        view_->registerDecorationView<BandBackground>();
        source_ = std::make_unique<DiffableDataSource<QString, QString>>(view_, [](CollectionView& v, IndexPath path, const QString& item) {
            auto* cell = v.dequeueReusableCell<TileCell>(path);
            cell->text = item;
            cell->color = path.section == 0 ? QColor(0x5E, 0x5C, 0xE6) : QColor::fromHsv((path.item * 37) % 360, 160, 200);
            return cell;
        });
        source_->supplementaryViewProvider = [this](CollectionView& v, const QString& kind, IndexPath path) -> CollectionReusableView* {
            auto* header = v.dequeueReusableSupplementaryView<HeaderView>(kind, path);
            const QString name = source_->sectionIdentifier(path.section).value_or("#");
            header->title->setText(name);
            header->count->setText(path.section == 0 ? QString() : QString::number(source_->numberOfItems(path.section)));
            return header;
        };
        DiffableSnapshot<QString, QString> s;
        s.appendSections({"Guide", "News", "Sports"});
        s.appendItems({"EPG 1", "EPG 2", "EPG 3", "EPG 4", "EPG 5"}, QString("Guide"));
        for (int i = 0; i < 7; ++i)
            s.appendItems({QString("News %1").arg(i + 1)}, QString("News"));
        for (int i = 0; i < 5; ++i)
            s.appendItems({QString("Sport %1").arg(i + 1)}, QString("Sports"));
        source_->apply(s);
    }
    CollectionView* view() const { return view_; }

private:
    SectionLayout sectionLayout(int section, const LayoutEnvironment& env) const
    {
        SectionLayout s;
        if (section == 0) {
            s.groupWidthMode = SectionLayout::GroupWidth::Absolute;
            s.groupWidth = 220;
            s.groupHeight = 80;
            s.contentInsets = {0, 20, 20, 20};
            s.interGroupSpacing = 20;
            s.orthogonalScrolling = SectionLayout::Scrolling::GroupPaging;
        } else {
            s = GridLayout::section(env, 180, 0.8875, 6);
            s.contentInsets = {0, 0, 6, 0};
        }
        s.withBoundaryItem(ElementKind::SectionHeader, 40);
        if (section + 1 < source_->numberOfSections())
            s.decorationKind = reuseIdentifier<BandBackground>();
        return s;
    }
    CollectionView* view_;
    std::unique_ptr<DiffableDataSource<QString, QString>> source_;
};

} // namespace

TEST(CollectionScreenshotTest, SectionedGridWithHeadersBackgroundsAndARowAtTwoWidthsLightAndDark)
{
    AnimationsDisabled still;
    const QString folder = QStringLiteral(MIRELO_TEST_BUILD_DIR) + "/screenshots";
    for (Appearance appearance : {Appearance::Light, Appearance::Dark})
    for (int width : {390, 1024}) {
        Theme::shared().setAppearance(appearance);
        Theme::shared().applyToApplication();
        const bool dark = appearance == Appearance::Dark;
        auto* screen = new SampleCollection;
        Window window(screen);
        window.resize(width, 800);
        window.show();
        CollectionView* view = screen->view();
        const QImage image = Screenshot::grab(&window);
        ASSERT_TRUE(Screenshot::save(image, folder + QString("/collection-%1-%2.png").arg(width).arg(dark ? "dark" : "light")));

        // Tiles per row follow the width; the guide row keeps its 220-wide cards and scrolls.
        int columns = 0;
        while (columns < 7 && view->visualRect({1, columns}).top() == view->visualRect({1, 0}).top())
            ++columns;
        EXPECT_EQ(columns, width == 390 ? 2 : 6);
        // The screen's background follows the appearance.
        EXPECT_EQ(image.pixelColor(2, image.height() - 2).lightness() < 60, dark);
        EXPECT_EQ(view->visualRect({0, 0}).size(), QSize(220, 80));
        EXPECT_EQ(view->visualRect({0, 0}).left(), 20);
        ASSERT_NE(view->supplementaryViewForSection(1), nullptr);
        auto* header = qobject_cast<HeaderView*>(view->supplementaryViewForSection(1));
        ASSERT_NE(header, nullptr);
        EXPECT_EQ(header->title->text(), "News");
        EXPECT_EQ(header->count->text(), "7");
        EXPECT_EQ(header->geometry().height(), 40);

        // Tile colours land where the layout says.
        const QRect tile = view->visualRect({1, 0}).translated(view->viewport()->mapTo(&window, QPoint(0, 0)));
        const QColor inside = image.pixelColor(tile.center() + QPoint(0, tile.height() / 3));
        EXPECT_GT(inside.saturation(), 80);

        view->setSectionOffset(0, 100);
        EXPECT_EQ(view->visualRect({0, 1}).left(), 20 + 240 - 100);
        view->setSectionOffset(0, 5000); // no further than the last card
        EXPECT_EQ(view->visualRect({0, 4}).right() + 1, view->viewport()->width() - 20);
    }
    Theme::shared().setAppearance(Appearance::System);
    Theme::shared().applyToApplication();
}

