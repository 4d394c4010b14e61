#include "app/vod/STBSeriesView.h"

#include "app/vod/STBCatalogueBinding.h"
#include "app/vod/STBSerieViewController.h"
#include "app/vod/ShowOnTop.h"
#include "platform/ui/collection/CollectionView.h"
#include "platform/ui/core/ViewController.h"

#include <QVBoxLayout>

STBSeriesView::STBSeriesView(std::shared_ptr<STB::Client> stb, ui::ImageLoader* imageLoader, QWidget* parent)
    : QWidget(parent), dataSource_(new STBStreamsDataSource<STBSeriesLoader>(std::move(stb), STBSeriesLoader{}, this)),
      grid_(new CatalogueGridView(this))
{
    // The posters take the keys when the screen shows, as a channel grid does.
    ui::ViewController::setPreferredFocusWidget(this, grid_->collectionView());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(grid_);
    bindSTBCatalogue<STBSeriesLoader>(grid_, dataSource_, imageLoader,
                                      [](const std::shared_ptr<STB::Client>& stb, const STB::Stream& stream) {
                                          showOnTop(new STBSerieViewController(stb, stream));
                                      });
}
