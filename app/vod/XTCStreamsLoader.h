#pragma once

#include "app/xtream/XTCCategory.h"
#include "app/xtream/XTCClient.h"

#include <QCoroTask>
#include <QList>

#include <concepts>

// Which catalogue of an Xtream account a grid browses: how its categories and the entries of one
// category are asked for. Loaders are values without state; every failure reaches the caller.
template <typename L>
concept XTCStreamsLoader = requires(const L& loader, const XTC::Client& xtc, const XTC::Category& category) {
    typename L::StreamType;
    { loader.categories(xtc) } -> std::same_as<QCoro::Task<QList<XTC::Category>>>;
    { loader.streams(xtc, category) } -> std::same_as<QCoro::Task<QList<typename L::StreamType>>>;
};
