#include "app/vod/STBStreamsLoader.h"

#include "app/stb/STBPaging.h"

bool hasPageAfter(qint64 askedPage, qint64 itemCount, qint64 totalItems, qint64 maxPageItems)
{
    return itemCount > 0 && askedPage < STB::Paging::pageCount(totalItems, maxPageItems);
}

QCoro::Task<Page<STB::Stream>> orderedListPage(std::shared_ptr<STB::Client> client, STBType kind, QString genre,
                                               qint64 page)
{
    auto requesting = client->request(STB::GetOrderedList<STB::Stream>(kind, std::move(genre), page));
    const STB::OrderedList<STB::Stream> list = co_await requesting;
    co_return Page<STB::Stream>{list.data, hasPageAfter(page, list.data.size(), list.totalItems, list.maxPageItems)};
}
