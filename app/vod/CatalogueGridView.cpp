#include "app/vod/CatalogueGridView.h"

#include "app/vod/CatalogueGridLayout.h"
#include "app/vod/CataloguePosterCell.h"
#include "app/vod/CategoryStrip.h"
#include "app/vod/LoadFailureView.h"
#include "platform/ui/collection/CollectionUpdate.h"
#include "platform/ui/collection/CollectionView.h"
#include "platform/ui/controls/SpinnerView.h"
#include "platform/ui/core/ViewController.h"

#include <QPointer>
#include <QResizeEvent>

namespace {

// The section's header: it holds the one strip of the page, which outlives any header that
// scrolls away, so its sideways position is kept.
class CategoryStripHeader : public ui::CollectionReusableView {
    Q_OBJECT
public:
    void hold(CategoryStrip* strip)
    {
        strip_ = strip;
        strip->setParent(this);
        strip->setGeometry(rect());
        strip->show();
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        ui::CollectionReusableView::resizeEvent(event);
        if (strip_ && strip_->parent() == this)
            strip_->setGeometry(rect());
    }

private:
    QPointer<CategoryStrip> strip_;
};

} // namespace

class CatalogueGridView::Source : public ui::CollectionViewDataSource {
public:
    explicit Source(CatalogueGridView& view) : view_(view) {}
    int numberOfSections() const override { return 1; }
    int numberOfItems(int) const override { return view_.count_ + (view_.showsPageProgress_ ? 1 : 0); }
    ui::CollectionViewCell* cellForItem(ui::CollectionView& collection, ui::IndexPath path) override
    {
        if (path.item >= view_.count_)
            return collection.dequeueReusableCell<ui::ProgressCell>(path);
        auto* cell = collection.dequeueReusableCell<CataloguePosterCell>(path);
        if (view_.configureCell)
            view_.configureCell(cell, path.item);
        return cell;
    }
    ui::CollectionReusableView* supplementaryView(ui::CollectionView& collection, const QString& kind, ui::IndexPath path) override
    {
        auto* header = qobject_cast<CategoryStripHeader*>(
            collection.dequeueReusableSupplementaryView(kind, ui::reuseIdentifier<CategoryStripHeader>(), path));
        if (header)
            header->hold(view_.strip_);
        return header;
    }

private:
    CatalogueGridView& view_;
};

CatalogueGridView::CatalogueGridView(QWidget* parent)
    : QWidget(parent), spinner_(new ui::SpinnerView(this)),
      failure_(new LoadFailureView(tr("The catalogue could not be loaded."), this)),
      entriesFailure_(nullptr),
      collection_(new ui::CollectionView([](int, const ui::LayoutEnvironment& environment) {
          return CatalogueGridLayout::section(environment);
      }, this)),
      strip_(new CategoryStrip), source_(std::make_unique<Source>(*this))
{
    collection_->registerCell<CataloguePosterCell>();
    collection_->registerCell<ui::ProgressCell>();
    collection_->registerSupplementaryView<CategoryStripHeader>(CatalogueGridLayout::stripKind);
    collection_->setDataSource(source_.get());
    collection_->setFrameShape(QFrame::NoFrame);
    // The posters take the whole width, as at any other width: the wheel and the keys scroll.
    collection_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    collection_->onSelect = [this](ui::IndexPath path) {
        collection_->selectItem(std::nullopt);
        if (onOpen && path.item >= 0 && path.item < count_)
            onOpen(path.item);
    };
    collection_->willDisplayCell = [this](ui::CollectionViewCell*, ui::IndexPath path) {
        // Told a turn later: the host may change the grid in answer (a progress cell after the
        // posters), which must not reload the cells in the middle of laying them out.
        QMetaObject::invokeMethod(
            this,
            [this, item = path.item] {
                if (onItemAppeared && item >= 0 && item < count_)
                    onItemAppeared(item, count_);
            },
            Qt::QueuedConnection);
    };
    entriesFailure_ = new LoadFailureView(tr("These entries could not be loaded."), collection_->viewport());
    entriesFailure_->hide();
    connect(failure_, &LoadFailureView::retryRequested, this, &CatalogueGridView::retryRequested);
    connect(entriesFailure_, &LoadFailureView::retryRequested, this, &CatalogueGridView::retryRequested);
    strip_->setParent(this);
    strip_->hide();
    setState(State::Loading);
}

CatalogueGridView::~CatalogueGridView()
{
    collection_->setDataSource(nullptr);
}

void CatalogueGridView::setState(State state)
{
    const bool arrives = state == State::Content && state_ != State::Content;
    state_ = state;
    spinner_->setVisible(state == State::Loading);
    failure_->setVisible(state == State::Failed);
    collection_->setVisible(state == State::Content);
    // The posters replace the spinner after the screen appeared: they take the keys then.
    if (arrives)
        ui::ViewController::offerKeys(collection_);
}

void CatalogueGridView::setEntriesFailed(bool failed)
{
    entriesFailure_->setVisible(failed);
    placeEntriesFailure();
}

bool CatalogueGridView::showsEntriesFailure() const
{
    return !entriesFailure_->isHidden();
}

LoadFailureView* CatalogueGridView::visibleFailure() const
{
    if (state_ == State::Failed)
        return failure_;
    if (state_ == State::Content && showsEntriesFailure())
        return entriesFailure_;
    return nullptr;
}

void CatalogueGridView::setItemCount(int count)
{
    count_ = count;
    collection_->reloadData();
}

void CatalogueGridView::appendItems(int count)
{
    if (count < count_) {
        setItemCount(count);
        return;
    }
    const int before = count_;
    count_ = count;
    keepPostersBefore(before);
}

void CatalogueGridView::setShowsPageProgress(bool shows)
{
    if (showsPageProgress_ == shows)
        return;
    showsPageProgress_ = shows;
    keepPostersBefore(count_);
}

void CatalogueGridView::keepPostersBefore(int kept)
{
    // The posters in view keep their cells; only what follows them (the progress cell, a new
    // page) is made anew, so a long grid takes a page without building its screen again.
    ui::CollectionUpdate update;
    update.newIndexPath = [kept](ui::IndexPath path) -> std::optional<ui::IndexPath> {
        if (path.item < kept)
            return path;
        return std::nullopt;
    };
    collection_->performBatchUpdates(update);
}

void CatalogueGridView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!shown_ && state_ == State::Loading) {
        shown_ = true;
        emit firstShown();
    }
}

void CatalogueGridView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const QSize size = event->size();
    spinner_->setGeometry(size.width() / 2 - 20, size.height() / 2 - 20, 40, 40);
    failure_->setGeometry(rect());
    collection_->setGeometry(rect());
    placeEntriesFailure();
}

void CatalogueGridView::placeEntriesFailure()
{
    const int top = int(CatalogueGridLayout::stripHeight);
    entriesFailure_->setGeometry(0, top, collection_->viewport()->width(), std::max(160, collection_->viewport()->height() - top));
    entriesFailure_->raise();
}

#include "CatalogueGridView.moc"
