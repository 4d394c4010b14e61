#pragma once

#include "app/stb/STBClient.h"
#include "app/stb/STBStream.h"

#include <QCoroTask>
#include <QUrl>

#include <memory>
#include <optional>

// What the film and series screens ask of a portal beyond its lists: the seasons of a series and
// the playable links of films and episodes. Links are created anew on every call.
namespace STB {

// The seasons of a series (page 1 only), in natural order of their ids ("…:2" before "…:10").
QCoro::Task<QList<Stream>> seasons(std::shared_ptr<Client> client, Stream series);

// Natural order of ids, as the seasons list shows them: digit runs compare by value.
void sortSeasons(QList<Stream>& seasons);

// The link of a film, created from the address part of its own command; none when the portal's
// reply holds no URL.
QCoro::Task<std::optional<QUrl>> filmLink(std::shared_ptr<Client> client, Stream film);

// The link of one episode of a season entry.
QCoro::Task<std::optional<QUrl>> episodeLink(std::shared_ptr<Client> client, Stream season, qint64 episode);

} // namespace STB
