#pragma once

#include "app/vod/XTCStreamsLoader.h"
#include "app/xtream/XTCSerie.h"

// The series of an account, by series category.
struct XTCSeriesLoader {
    using StreamType = XTC::Serie;
    QCoro::Task<QList<XTC::Category>> categories(const XTC::Client& xtc) const;
    QCoro::Task<QList<StreamType>> streams(const XTC::Client& xtc, const XTC::Category& category) const;
};
