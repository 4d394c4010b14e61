#pragma once

#include "app/vod/PageBuilder.h"
#include "app/vod/PagerSignals.h"

#include "platform/ui/services/Haptic.h"

#include <QPointer>

#include <exception>

// Loads one genre's list page by page on the GUI thread and keeps every item so far, pages in
// order. Page 1 is asked for when the pager is made; one request runs at a time; each arriving
// page changes `items` once. A failed page clears the loading flag, so the next ask retries the
// same page. A page that arrives after its pager is gone is dropped, so a replaced pager never
// publishes again.
template <PageBuilder Builder>
class Pager : public PagerSignals {
public:
    using Client = typename Builder::Client;
    using Item = typename Builder::Item;

    Pager(Client client, QString genre, Builder builder, QObject* parent = nullptr)
        : PagerSignals(parent), client_(std::move(client)), genre_(std::move(genre)), builder_(std::move(builder))
    {
        loadNextPage();
    }

    const QList<Item>& items() const { return items_; }
    bool isLoadingPage() const { return isLoadingPage_; }
    bool canLoadMorePages() const { return canLoadMorePages_; }
    qint64 currentPage() const { return currentPage_; }
    const QString& genre() const { return genre_; }

    void loadNextPage()
    {
        if (isLoadingPage_ || !canLoadMorePages_)
            return;
        isLoadingPage_ = true;
        emit isLoadingPageChanged(true);
        [](QPointer<Pager> pager, Builder builder, Client client, QString genre, qint64 page) -> QCoro::Task<> {
            std::optional<Page<Item>> received;
            try {
                auto building = builder.build(client, genre, page);
                received = co_await building;
            } catch (const std::exception&) {
                // Retried by the next ask.
            }
            if (pager)
                pager->finishPage(std::move(received));
        }(QPointer<Pager>(this), builder_, client_, genre_, currentPage_);
    }

private:
    void finishPage(std::optional<Page<Item>> page)
    {
        isLoadingPage_ = false;
        if (page) {
            if (items_.isEmpty())
                ui::Haptic::impact(ui::Haptic::Style::Soft);
            canLoadMorePages_ = page->hasMore;
            ++currentPage_;
            items_.append(std::move(page->items));
            emit itemsChanged();
        }
        // A listener of the items may already have asked for the next page: then loading goes on.
        if (!isLoadingPage_)
            emit isLoadingPageChanged(false);
    }

    Client client_;
    QString genre_;
    Builder builder_;
    QList<Item> items_;
    bool isLoadingPage_ = false;
    bool canLoadMorePages_ = true;
    qint64 currentPage_ = 1;
};
