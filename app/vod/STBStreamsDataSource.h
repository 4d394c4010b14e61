#pragma once

#include "app/vod/Pager.h"
#include "app/vod/STBStreamsLoader.h"
#include "app/vod/STBStreamsModel.h"

#include <memory>

// The model behind a catalogue grid of one portal: the genres of the loader's catalogue and the
// entries of the selected genre, page by page. Each selection gets a pager of its own; the one
// it replaces is destroyed, so a late page of the old genre never shows.
template <STBStreamsLoader Loader>
class STBStreamsDataSource : public STBStreamsModel {
public:
    STBStreamsDataSource(std::shared_ptr<STB::Client> stb, Loader loader, QObject* parent = nullptr)
        : STBStreamsModel(stb, loader.kind(), parent), loader_(loader)
    {
    }

    Pager<Loader>* pager() const { return pager_.get(); }
    void loadNextPage() override
    {
        if (pager_)
            pager_->loadNextPage();
    }
    bool firstPageFailed() const override
    {
        return pager_ && !pager_->isLoadingPage() && pager_->currentPage() == 1;
    }

protected:
    void startPager(const QString& genreId) override
    {
        auto next = std::make_unique<Pager<Loader>>(stb(), genreId, loader_);
        QObject::connect(next.get(), &PagerSignals::isLoadingPageChanged, this,
                         [this](bool loading) { setStreamsInLoading(loading); });
        Pager<Loader>* raw = next.get();
        // Only each new page is copied: the two lists never share their data, so neither copies
        // the whole list when the next page is added to it.
        auto shown = std::make_shared<qsizetype>(0);
        QObject::connect(raw, &PagerSignals::itemsChanged, this, [this, raw, shown] {
            const QList<STB::Stream> page = raw->items().mid(*shown);
            if (*shown == 0)
                setStreams(page);
            else
                appendStreams(page);
            *shown = raw->items().size();
        });
        pager_ = std::move(next);
        setStreamsInLoading(pager_->isLoadingPage());
    }

private:
    Loader loader_;
    std::unique_ptr<Pager<Loader>> pager_;
};
