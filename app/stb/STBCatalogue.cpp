#include "app/stb/STBCatalogue.h"

#include "app/stb/STBCommand.h"
#include "app/stb/STBLink.h"

#include <QCollator>

#include <algorithm>

namespace STB {

void sortSeasons(QList<Stream>& list)
{
    QCollator collator;
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(list.begin(), list.end(), [&](const Stream& a, const Stream& b) {
        return collator.compare(a.id.stringValue(), b.id.stringValue()) < 0;
    });
}

QCoro::Task<QList<Stream>> seasons(std::shared_ptr<Client> client, Stream series)
{
    auto requesting = client->request(Series::GetOrderedList(series.id.stringValue(), 1));
    OrderedList<Stream> page = co_await requesting;
    sortSeasons(page.data);
    co_return page.data;
}

QCoro::Task<std::optional<QUrl>> filmLink(std::shared_ptr<Client> client, Stream film)
{
    auto requesting = client->request(CreateLink(STBType::vod, film.cmdURLString()));
    const Link link = co_await requesting;
    co_return urlFromCmd(link.cmd);
}

QCoro::Task<std::optional<QUrl>> episodeLink(std::shared_ptr<Client> client, Stream season, qint64 episode)
{
    auto requesting = client->request(Series::CreateLink(season.id.stringValue(), episode));
    const Link link = co_await requesting;
    co_return urlFromCmd(link.cmd);
}

} // namespace STB
