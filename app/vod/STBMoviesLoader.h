#pragma once

#include "app/vod/STBStreamsLoader.h"

// The films of a portal, page by page within a genre.
struct STBMoviesLoader {
    using Client = std::shared_ptr<STB::Client>;
    using Item = STB::Stream;

    STBType kind() const { return STBType::vod; }
    QCoro::Task<Page<Item>> build(const Client& client, const QString& genre, qint64 page) const
    {
        return orderedListPage(client, kind(), genre, page);
    }
};
