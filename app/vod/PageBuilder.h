#pragma once

#include <QCoroTask>
#include <QList>
#include <QString>

#include <concepts>

// One page of a catalogue list and whether a further one exists.
template <typename Item>
struct Page {
    QList<Item> items;
    bool hasMore = false;
};

// Fetches one page of a genre's list (the first page is 1). Builders are values without state;
// every failure reaches the caller.
template <typename B>
concept PageBuilder = requires(const B& builder, const typename B::Client& client, const QString& genre, qint64 page) {
    typename B::Client;
    typename B::Item;
    { builder.build(client, genre, page) } -> std::same_as<QCoro::Task<Page<typename B::Item>>>;
};
