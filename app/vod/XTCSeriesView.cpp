#include "app/vod/XTCSeriesView.h"

#include "app/vod/CataloguePosterCell.h"
#include "app/vod/ShowOnTop.h"
#include "platform/ui/collection/CollectionView.h"
#include "app/vod/XTCCatalogueBinding.h"
#include "platform/ui/images/ImageLoader.h"
#include "app/vod/XTCSerieViewController.h"
#include "platform/ui/core/ViewController.h"

#include <QPointer>
#include <QVBoxLayout>

XTCSeriesView::XTCSeriesView(XTC::Client xtc, ui::ImageLoader* imageLoader, QWidget* parent)
    : QWidget(parent), dataSource_(new XTCStreamsDataSource<XTCSeriesLoader>(std::move(xtc), XTCSeriesLoader{}, this)),
      grid_(new CatalogueGridView(this))
{
    // The posters take the keys when the screen shows, as a channel grid does.
    ui::ViewController::setPreferredFocusWidget(this, grid_->collectionView());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(grid_);
    QPointer<ui::ImageLoader> loader(imageLoader);
    bindCatalogue<XTCSeriesLoader>(
        grid_, dataSource_,
        [loader](CataloguePosterCell* cell, const XTC::Serie& serie) { cell->configure(serie.name, serie.cover, loader); },
        [](const XTC::Client& client, const XTC::Serie& serie) {
            showOnTop(new XTCSerieViewController(client, serie));
        });
}
