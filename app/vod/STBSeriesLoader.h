#pragma once

#include "app/vod/STBStreamsLoader.h"

// The series of a portal, page by page within a genre.
struct STBSeriesLoader {
    using Client = std::shared_ptr<STB::Client>;
    using Item = STB::Stream;

    STBType kind() const { return STBType::series; }
    QCoro::Task<Page<Item>> build(const Client& client, const QString& genre, qint64 page) const
    {
        return orderedListPage(client, kind(), genre, page);
    }
};
