#pragma once

#include "app/vod/CatalogueGridView.h"
#include "app/vod/CategoryStrip.h"
#include "app/vod/XTCCategoryCard.h"
#include "app/vod/XTCStreamsDataSource.h"

#include <functional>

// Ties a catalogue page to its Xtream model: the page follows the model's state, its strip
// holds one card per category in the portal's order, its posters are the entries of the
// selection, and a click on one opens it. The first showing of the spinner loads the categories.
template <XTCStreamsLoader Loader>
void bindCatalogue(CatalogueGridView* grid, XTCStreamsDataSource<Loader>* model,
                   std::function<void(CataloguePosterCell*, const typename Loader::StreamType&)> configure,
                   std::function<void(const XTC::Client&, const typename Loader::StreamType&)> open)
{
    auto follow = [grid, model] {
        using Failure = XTCStreamsModel::Failure;
        if (model->failure() == Failure::Categories)
            grid->setState(CatalogueGridView::State::Failed);
        else if (model->categories() && model->streams())
            grid->setState(CatalogueGridView::State::Content);
        else
            grid->setState(CatalogueGridView::State::Loading);
        grid->setEntriesFailed(model->failure() == Failure::Streams);
    };
    QObject::connect(model, &XTCStreamsModel::categoriesChanged, grid, [grid, model, follow] {
        QList<CategoryCardButton*> cards;
        for (const XTC::Category& category : model->categories().value_or(QList<XTC::Category>()))
            cards << new XTCCategoryCard(model, category);
        grid->strip()->setCards(cards);
        follow();
    });
    QObject::connect(model, &XTCStreamsModel::streamsChanged, grid, [grid, model, follow] {
        grid->setItemCount(model->streams() ? int(model->streams()->size()) : 0);
        follow();
    });
    QObject::connect(model, &XTCStreamsModel::failureChanged, grid, follow);
    QObject::connect(grid, &CatalogueGridView::retryRequested, model, &XTCStreamsModel::retry);
    QObject::connect(grid, &CatalogueGridView::firstShown, model, [model] {
        auto loading = model->loadCategories();
        Q_UNUSED(loading); // runs on its own; the model signals what it finds
    });
    grid->configureCell = [model, configure](CataloguePosterCell* cell, int index) {
        if (model->streams() && index < model->streams()->size())
            configure(cell, model->streams()->at(index));
    };
    grid->onOpen = [model, open](int index) {
        if (model->streams() && index < model->streams()->size())
            open(model->xtc(), model->streams()->at(index));
    };
    follow();
}
