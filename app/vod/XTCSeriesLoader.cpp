#include "app/vod/XTCSeriesLoader.h"

// The client is copied into each coroutine: a call may outlive the model that asked.
QCoro::Task<QList<XTC::Category>> XTCSeriesLoader::categories(const XTC::Client& xtc) const
{
    const XTC::Client client = xtc;
    auto requesting = client.request(XTC::GetSeriesCategories{});
    QList<XTC::Category> categories = co_await requesting;
    co_return categories;
}

QCoro::Task<QList<XTC::Serie>> XTCSeriesLoader::streams(const XTC::Client& xtc, const XTC::Category& category) const
{
    const XTC::Client client = xtc;
    auto requesting = client.request(XTC::GetSeries{category.categoryId});
    QList<XTC::Serie> series = co_await requesting;
    co_return series;
}
