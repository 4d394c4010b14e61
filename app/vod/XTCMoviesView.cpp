#include "app/vod/XTCMoviesView.h"

#include "app/vod/CataloguePosterCell.h"
#include "app/vod/ShowOnTop.h"
#include "platform/ui/collection/CollectionView.h"
#include "app/vod/XTCCatalogueBinding.h"
#include "platform/ui/images/ImageLoader.h"
#include "app/vod/XTCMovieViewController.h"
#include "platform/ui/core/ViewController.h"

#include <QPointer>
#include <QVBoxLayout>

XTCMoviesView::XTCMoviesView(XTC::Client xtc, ui::ImageLoader* imageLoader, QWidget* parent)
    : QWidget(parent), dataSource_(new XTCStreamsDataSource<XTCMoviesLoader>(std::move(xtc), XTCMoviesLoader{}, this)),
      grid_(new CatalogueGridView(this))
{
    // The posters take the keys when the screen shows, as a channel grid does.
    ui::ViewController::setPreferredFocusWidget(this, grid_->collectionView());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(grid_);
    QPointer<ui::ImageLoader> loader(imageLoader);
    bindCatalogue<XTCMoviesLoader>(
        grid_, dataSource_,
        [loader](CataloguePosterCell* cell, const XTC::VodStream& stream) { cell->configure(stream.name, stream.streamIcon, loader); },
        [](const XTC::Client& client, const XTC::VodStream& stream) {
            showOnTop(new XTCMovieViewController(client, stream));
        });
}
