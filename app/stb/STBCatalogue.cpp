/*
 * Asks a portal for the seasons of a series and for play links, through a shared Client. The
 * coroutines take their arguments by value, so these live in the coroutine's frame while a reply
 * is awaited. Seasons are sorted before they are returned, and links pass a playability check.
 * Nothing is caught here, so a failed request throws to whoever awaits the task.
 */
#include "app/stb/STBCatalogue.h"

#include "app/stb/STBCommand.h"
#include "app/stb/STBLink.h"

#include "app/model/PlayableAddress.h"

#include <algorithm>

namespace STB {

namespace {

// The address a created link gives, when the player may open it.
std::optional<QUrl> playableLink(const Link& link, const Client& client)
{
    const std::optional<QUrl> url = urlFromCmd(link.cmd);
    // An address refused for this portal gives the same empty result as a reply without a URL, so
    // callers cannot tell the two apart.
    if (url && !model::isPlayableAddress(*url, client.portal().addressURL))
        return std::nullopt;
    return url;
}

// Natural order: runs of digits compare by their value ("2" before "10"), other runs without
// regard to case. ICU-free, so it holds whatever collation the system offers.
int naturalCompare(QStringView a, QStringView b)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i].isDigit() && b[j].isDigit()) {
            const qsizetype startA = i;
            const qsizetype startB = j;
            while (i < a.size() && a[i].isDigit())
                ++i;
            while (j < b.size() && b[j].isDigit())
                ++j;
            QStringView runA = a.sliced(startA, i - startA);
            QStringView runB = b.sliced(startB, j - startB);
            // Leading zeros go but the last digit stays: "007" equals "7", and "000" becomes "0"
            // rather than empty.
            while (runA.size() > 1 && runA.front() == u'0')
                runA = runA.sliced(1);
            while (runB.size() > 1 && runB.front() == u'0')
                runB = runB.sliced(1);
            // With the zeros gone a longer run is a larger number, so "9" comes before "10". Runs
            // of equal length compare digit by digit, and no conversion means that long ids cannot
            // overflow.
            if (runA.size() != runB.size())
                return runA.size() < runB.size() ? -1 : 1;
            if (const int order = runA.compare(runB); order != 0)
                return order;
            // Both indexes already stand behind their runs, so they must not advance again.
            continue;
        }
        const QChar x = a[i].toCaseFolded();
        const QChar y = b[j].toCaseFolded();
        if (x != y)
            return x < y ? -1 : 1;
        ++i;
        ++j;
    }
    // One text is used up and all before it matched: the one with characters left sorts later, "s"
    // before "s2".
    if (i < a.size())
        return 1;
    return j < b.size() ? -1 : 0;
}

} // namespace

void sortSeasons(QList<Stream>& list)
{
    // Ids such as "S1" and "s01" compare equal; the stable sort leaves them in the portal's order.
    std::stable_sort(list.begin(), list.end(), [](const Stream& a, const Stream& b) {
        return naturalCompare(a.id.stringValue(), b.id.stringValue()) < 0;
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
    co_return playableLink(link, *client);
}

QCoro::Task<std::optional<QUrl>> episodeLink(std::shared_ptr<Client> client, Stream season, qint64 episode)
{
    auto requesting = client->request(Series::CreateLink(season.id.stringValue(), episode));
    const Link link = co_await requesting;
    co_return playableLink(link, *client);
}

} // namespace STB
