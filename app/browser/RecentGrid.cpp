/*
 * Shows a list of played channels as poster tiles in sections, on a stack of three pages: spinner,
 * empty prompt and grid. A new list enters through apply, which stores the moment, the list and
 * its sections, then hands the data source a snapshot of bare numbers. The layout, cell and header
 * callbacks made in viewDidLoad look the real entries up in sections_ by index path, so sections_
 * must be current before a snapshot is applied. viewDidLoad has to run before apply, because it
 * creates the data source and the stack.
 */
#include "app/browser/RecentGrid.h"

#include "app/browser/M3UChannelPosterView.h"
#include "app/browser/RecentGridItem.h"
#include "app/storage/database/Query.h"
#include "app/ui/EmptyPromptView.h"

#include "platform/time/Clock.h"
#include "platform/ui/collection/CollectionView.h"
#include "platform/ui/controls/SpinnerView.h"
#include "platform/ui/navigation/NavigationItem.h"
#include "platform/ui/theme/Font.h"

#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
constexpr qreal spacing = 8;
constexpr qreal padding = 18;
constexpr qreal headerHeight = 34;
// Registration and dequeuing both use this identifier; the cast in the header provider relies on
// it yielding only RecentsHeader.
const QString headerIdentifier = QStringLiteral("RecentsHeader");

// A day's heading: the day in gray, a little in from the grid's edge.
class RecentsHeader : public ui::CollectionReusableView {
public:
    RecentsHeader() : label_(new QLabel(this))
    {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(int(spacing) + 4, 0, 0, 6); // 4 in from the tiles
        label_->setTextFormat(Qt::PlainText);
        label_->setFont(ui::Font::preferred(ui::TextStyle::Headline));
        QPalette palette = label_->palette();
        palette.setColor(QPalette::WindowText, QColor(Qt::gray));
        label_->setPalette(palette);
        label_->setObjectName(QStringLiteral("RecentsHeading"));
        // Bottom alignment keeps the text next to its tiles, so the extra height of the first
        // header becomes space above it.
        row->addWidget(label_, 0, Qt::AlignBottom);
        row->addStretch();
    }
    void setText(const QString& text) { label_->setText(text); }

private:
    QLabel* label_;
};

// The page is returned without a parent; the stack it is added to takes ownership.
QWidget* spinnerPage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* spinner = new ui::SpinnerView;
    spinner->setFixedSize(24, 24);
    spinner->setColor(QColor(Qt::gray));
    layout->addWidget(spinner, 0, Qt::AlignCenter);
    return page;
}
} // namespace

RecentGrid::RecentGrid(BrowserServices services, Shape shape, QWidget* parent)
    : ui::ViewController(parent), services_(std::move(services)), shape_(std::move(shape))
{
    // Reads the member, since the parameter has already been moved from.
    setTitle(shape_.title);
    navigationItem()->setTitle(shape_.title);
}

RecentGrid::~RecentGrid()
{
    // The data source lets go of the grid before the grid goes with this widget.
    dataSource_.reset();
}

void RecentGrid::viewDidLoad()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    stack_ = new QStackedWidget(this);
    // The order of adding fixes the page indexes: 0 spinner, 1 empty prompt, 2 grid. apply and
    // shownContent depend on them.
    stack_->addWidget(spinnerPage());
    stack_->addWidget(new EmptyPromptView(shape_.emptySymbol, shape_.emptyTitle));

    grid_ = new ui::CollectionView([this](int section, const ui::LayoutEnvironment& environment) {
        ui::SectionLayout layout = ui::GridLayout::adaptiveSection(environment, minimumColumnWidth, spacing, 0, 9.0 / 16);
        // The width taken off matches the left and right insets set below. An item 160 wide gets a
        // picture 90 high, and the shadow margins, gap and text are added to that.
        const qreal itemWidth = layout.itemCellWidth(environment.containerWidth - 2 * spacing);
        layout.groupHeight = itemWidth * 9 / 16 + 2 * M3UChannelPosterView::shadowMargin + RecentGridItem::spacing + RecentGridItem::textHeight;
        // The grid is padded as a whole: 18 above the first section and below the last; a
        // heading sits in the space above its tiles.
        const bool headed = section >= 0 && section < sections_.size() && sections_[section].date;
        const bool last = section == sections_.size() - 1;
        layout.contentInsets = {headed ? 0 : padding, spacing, last ? padding : spacing, spacing};
        // The first header is 34 + 18 - 8 = 44 high, later ones 34. A section without a date gets
        // no header and takes the 18 as its top inset instead.
        if (headed)
            layout.withBoundaryItem(ui::ElementKind::SectionHeader, headerHeight + (section == 0 ? padding - spacing : 0));
        return layout;
    });
    grid_->setFrameShape(QFrame::NoFrame);
    grid_->registerCell<ui::HostingCell>();
    grid_->registerSupplementaryView(ui::elementKindText(ui::ElementKind::SectionHeader), headerIdentifier, [] { return new RecentsHeader; });
    dataSource_ = std::make_unique<ui::DiffableDataSource<int, int>>(
        grid_, [this](ui::CollectionView& view, ui::IndexPath path, const int&) -> ui::CollectionViewCell* {
            auto* cell = view.dequeueReusableCell<ui::HostingCell>(path);
            if (const M3U::Recent* recent = recentAt(path)) {
                RecentGridItem::Options options{shape_.titleLines, std::nullopt};
                // Play times use the same moment as the headings, so tiles and headings agree
                // however late a cell is made.
                if (shape_.showsPlayTime)
                    options.now = builtAt_;
                cell->setContent(new RecentGridItem(*recent, options, services_.imageLoader));
            }
            return cell;
        });
    dataSource_->supplementaryViewProvider = [this](ui::CollectionView& view, const QString& kind, ui::IndexPath path) -> ui::CollectionReusableView* {
        if (path.section < 0 || path.section >= sections_.size())
            return nullptr;
        auto* header = static_cast<RecentsHeader*>(view.dequeueReusableSupplementaryView(kind, headerIdentifier, path));
        // With builtAt_ as now, a section dated two days back (172800 s, within 259200) shows its
        // day title, one four days back the abbreviated date.
        header->setText(sections_[path.section].heading(builtAt_).value_or(QString()));
        return header;
    };
    grid_->contextMenuProvider = [this](ui::IndexPath path) { return menu(path); };
    stack_->addWidget(grid_);
    layout->addWidget(stack_);
}

void RecentGrid::viewWillAppear(bool animated)
{
    ui::ViewController::viewWillAppear(animated);
    // An observation that survived a presented sheet is kept rather than started again.
    if (!query_ && services_.playlistDatabase)
        query_ = observe(services_.playlistDatabase);
}

void RecentGrid::viewDidDisappear(bool animated)
{
    ui::ViewController::viewDidDisappear(animated);
    // Still observed behind a sheet it presents; stopped once it leaves the stack.
    if (!presentedViewController() && !parentViewController())
        query_.reset();
}

void RecentGrid::apply(const QList<M3U::Recent>& recents)
{
    // The texts are told against the moment the list arrived; no timer moves them on.
    const std::shared_ptr<platform::Clock> clock = platform::Clock::current();
    builtAt_ = clock->now();
    recents_ = recents;
    sections_ = sectionsFor(recents, clock->timeZone());
    ui::DiffableSnapshot<int, int> snapshot;
    // Numbers run on across sections so that each is unique in the snapshot: sections of 2 and 3
    // entries get 0, 1 and 2, 3, 4.
    int item = 0;
    for (int section = 0; section < sections_.size(); ++section) {
        snapshot.appendSections({section});
        QList<int> items;
        for (qsizetype i = 0; i < sections_[section].recents.size(); ++i)
            items.append(item++);
        snapshot.appendItems(items, section);
    }
    // The numbers are positions, not identities: after a new list the same number can stand for
    // another entry, which a diff would take as unchanged. Hence the full reload.
    dataSource_->applySnapshotUsingReloadData(std::move(snapshot));
    stack_->setCurrentIndex(recents.isEmpty() ? 1 : 2);
    // Emitted last, so a listener that reads headings or shownContent gets the new state.
    emit recentsChanged();
}

// Gives one string per section, empty for an undated one, so positions match the section indexes.
QStringList RecentGrid::headings() const
{
    QStringList list;
    for (const OrderedRecents& section : sections_)
        list << section.heading(builtAt_).value_or(QString());
    return list;
}

// Before the view is loaded this gives 0, the same as the spinner page.
int RecentGrid::shownContent() const
{
    return stack_ ? stack_->currentIndex() : 0;
}

// The pointer leads into sections_ and holds only until the next apply replaces them; use it at
// once. Paths out of range give null.
const M3U::Recent* RecentGrid::recentAt(ui::IndexPath path) const
{
    if (path.section < 0 || path.section >= sections_.size())
        return nullptr;
    const QList<M3U::Recent>& recents = sections_[path.section].recents;
    if (path.item < 0 || path.item >= recents.size())
        return nullptr;
    return &recents[path.item];
}
