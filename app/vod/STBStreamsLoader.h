#pragma once

#include "app/stb/STBClient.h"
#include "app/stb/STBStream.h"
#include "app/stb/STBType.h"
#include "app/vod/PageBuilder.h"

#include <memory>

// Which catalogue of a portal a grid browses: a page builder over the shared portal client that
// also names its catalogue kind, which the genre request sends as its type.
template <typename L>
concept STBStreamsLoader = PageBuilder<L> && std::same_as<typename L::Client, std::shared_ptr<STB::Client>> &&
                           std::same_as<typename L::Item, STB::Stream> && requires(const L& loader) {
                               { loader.kind() } -> std::same_as<STBType>;
                           };

// Whether a page follows the one asked for. Counted from the page asked for rather than the
// portal's own page counter, which some portals leave at 0 on every reply; an empty page ends
// the list whatever the totals claim.
bool hasPageAfter(qint64 askedPage, qint64 itemCount, qint64 totalItems, qint64 maxPageItems);

// One page of a genre's films or series through the portal's ordered list.
QCoro::Task<Page<STB::Stream>> orderedListPage(std::shared_ptr<STB::Client> client, STBType kind, QString genre,
                                               qint64 page);
