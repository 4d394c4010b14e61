#pragma once

#include "app/vod/CatalogueGridView.h"
#include "app/vod/CataloguePosterCell.h"
#include "app/vod/CategoryStrip.h"
#include "app/vod/STBGenreCard.h"
#include "app/vod/STBStreamsDataSource.h"
#include "platform/ui/collection/NextPageTrigger.h"
#include "platform/ui/images/ImageLoader.h"

#include <QPointer>

#include <functional>
#include <memory>

// Ties a catalogue page to its portal model: the page follows the model's state, its strip holds
// one card per genre in the portal's order, its posters are the entries loaded so far with a
// progress cell after them while a page loads, and any of the last five posters coming into view
// asks for the next page. The first showing of the spinner loads the genres; "Retry" loads them again.
template <STBStreamsLoader Loader>
void bindSTBCatalogue(CatalogueGridView* grid, STBStreamsDataSource<Loader>* model, ui::ImageLoader* imageLoader,
                      std::function<void(const std::shared_ptr<STB::Client>&, const STB::Stream&)> open)
{
    auto follow = [grid, model] {
        // Every load ends in posters, an empty grid (no genres, an empty genre) or a failure with "Retry".
        const bool noGenres = model->genres() && model->genres()->isEmpty();
        if (model->genresFailed())
            grid->setState(CatalogueGridView::State::Failed);
        else if (model->genres() && (model->streams() || noGenres || model->firstPageFailed()))
            grid->setState(CatalogueGridView::State::Content);
        else
            grid->setState(CatalogueGridView::State::Loading);
        grid->setEntriesFailed(model->firstPageFailed());
        grid->setShowsPageProgress(model->isStreamsInLoading() && model->streams());
    };
    QObject::connect(model, &STBStreamsModel::genresChanged, grid, [grid, model, follow] {
        QList<CategoryCardButton*> cards;
        for (const STB::Genre& genre : model->genres().value_or(QList<STB::Genre>()))
            cards << new STBGenreCard<STBStreamsModel>(model, genre);
        grid->strip()->setCards(cards);
        follow();
    });
    QObject::connect(model, &STBStreamsModel::streamsChanged, grid, [grid, model, follow] {
        const int count = model->streams() ? int(model->streams()->size()) : 0;
        if (model->streamsAppended())
            grid->appendItems(count); // a further page: the posters shown stay
        else
            grid->setItemCount(count);
        follow();
    });
    QObject::connect(model, &STBStreamsModel::isStreamsInLoadingChanged, grid, follow);
    const auto loadGenres = [model] {
        auto loading = model->loadGenres();
        Q_UNUSED(loading); // runs on its own; the model signals what it finds
    };
    QObject::connect(grid, &CatalogueGridView::retryRequested, model, loadGenres);
    QObject::connect(grid, &CatalogueGridView::firstShown, model, loadGenres);
    QPointer<ui::ImageLoader> loader(imageLoader);
    grid->configureCell = [model, loader](CataloguePosterCell* cell, int index) {
        if (model->streams() && index < model->streams()->size()) {
            const STB::Stream& stream = model->streams()->at(index);
            cell->configure(stream.name, stream.screenshotUri, loader);
        }
    };
    auto trigger = std::make_shared<ui::NextPageTrigger>(5, [model] { model->loadNextPage(); },
                                                         ui::NextPageTrigger::Mode::anyOfLast);
    grid->onItemAppeared = [trigger](int index, int count) { trigger->itemAppeared(index, count); };
    grid->onOpen = [model, open](int index) {
        if (open && model->streams() && index < model->streams()->size())
            open(model->stb(), model->streams()->at(index));
    };
    follow();
}
