#include "app/vod/XTCMoviesLoader.h"

// The client is copied into each coroutine: a call may outlive the model that asked.
QCoro::Task<QList<XTC::Category>> XTCMoviesLoader::categories(const XTC::Client& xtc) const
{
    const XTC::Client client = xtc;
    auto requesting = client.request(XTC::GetVodCategories{});
    QList<XTC::Category> categories = co_await requesting;
    co_return categories;
}

QCoro::Task<QList<XTC::VodStream>> XTCMoviesLoader::streams(const XTC::Client& xtc, const XTC::Category& category) const
{
    const XTC::Client client = xtc;
    auto requesting = client.request(XTC::GetVODStreams{category.categoryId});
    QList<XTC::VodStream> films = co_await requesting;
    co_return films;
}
