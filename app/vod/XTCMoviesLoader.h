#pragma once

#include "app/vod/XTCStreamsLoader.h"
#include "app/xtream/XTCVodStream.h"

// The films of an account, by film category.
struct XTCMoviesLoader {
    using StreamType = XTC::VodStream;
    QCoro::Task<QList<XTC::Category>> categories(const XTC::Client& xtc) const;
    QCoro::Task<QList<StreamType>> streams(const XTC::Client& xtc, const XTC::Category& category) const;
};
