#include "app/vod/STBMoviesView.h"

#include "app/vod/STBCatalogueBinding.h"
#include "app/vod/STBMovieViewController.h"
#include "app/vod/ShowOnTop.h"
#include "platform/ui/collection/CollectionView.h"
#include "platform/ui/core/ViewController.h"

#include <QVBoxLayout>

STBMoviesView::STBMoviesView(std::shared_ptr<STB::Client> stb, ui::ImageLoader* imageLoader, QWidget* parent)
    : QWidget(parent), dataSource_(new STBStreamsDataSource<STBMoviesLoader>(std::move(stb), STBMoviesLoader{}, this)),
      grid_(new CatalogueGridView(this))
{
    // The posters take the keys when the screen shows, as a channel grid does.
    ui::ViewController::setPreferredFocusWidget(this, grid_->collectionView());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(grid_);
    bindSTBCatalogue<STBMoviesLoader>(grid_, dataSource_, imageLoader,
                                      [](const std::shared_ptr<STB::Client>& stb, const STB::Stream& stream) {
                                          showOnTop(new STBMovieViewController(stb, stream));
                                      });
}
