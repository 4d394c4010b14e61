#include "app/vod/STBSerieDataSource.h"

#include "app/stb/STBCatalogue.h"
#include "app/vod/FilmPlayerHandOver.h"
#include "app/vod/PosterArtwork.h"
#include "app/vod/STBVodFacts.h"

#include <QPointer>

STBSerieDataSource::STBSerieDataSource(std::shared_ptr<STB::Client> stb, STB::Stream serie, QObject* parent)
    : QObject(parent), stb_(std::move(stb)), serie_(std::move(serie))
{
}

void STBSerieDataSource::setSeasonSelection(std::optional<STB::Stream> season)
{
    seasonSelection_ = std::move(season);
    emit seasonSelectionChanged();
}

QList<qint64> STBSerieDataSource::selectedEpisodes() const
{
    if (!seasons_ || !seasonSelection_)
        return {};
    for (const STB::Stream& season : *seasons_)
        if (season == *seasonSelection_)
            return season.series.value_or(QList<qint64>());
    return {};
}

QList<Person> STBSerieDataSource::people() const
{
    QList<Person> rows = STBVodFacts::people(serie_);
    rows.removeIf([](const Person& person) { return person.name.isEmpty(); });
    return rows;
}

QCoro::Task<> STBSerieDataSource::loadSeasons(std::function<void()> completion)
{
    QPointer<STBSerieDataSource> self(this);
    std::optional<QList<STB::Stream>> received;
    try {
        auto requesting = STB::seasons(stb_, serie_);
        received = co_await requesting;
    } catch (const std::exception&) {
        // The screen shows the series without seasons.
    }
    if (self && received) {
        self->seasons_ = std::move(received);
        emit self->seasonsChanged();
        self->setSeasonSelection(self->seasons_->isEmpty() ? std::nullopt : std::optional(self->seasons_->first()));
    }
    if (completion)
        completion();
}

std::vector<orvane::MOV> STBSerieDataSource::movs(const STB::Stream& season, const QList<qint64>& episodes) const
{
    std::vector<orvane::MOV> made;
    made.reserve(size_t(episodes.size()));
    const std::optional<QUrl> poster = webImageURL(serie_.screenshotUri);
    for (const qint64 episode : episodes)
        made.emplace_back(serie_.name, season.episodeLabel(episode), poster,
                          [stb = stb_, season, episode] { return STB::episodeLink(stb, season, episode); });
    return made;
}

std::unique_ptr<orvane::MOVPlaylistInfo> STBSerieDataSource::playlist(const STB::Stream& season, const QList<qint64>& episodes,
                                                                     qint64 episode) const
{
    const qsizetype at = episodes.indexOf(episode);
    return std::make_unique<orvane::MOVPlaylistInfo>(serie_.name, movs(season, episodes), at < 0 ? 0 : int(at));
}

void STBSerieDataSource::play(const STB::Stream& season, const QList<qint64>& episodes, qint64 episode) const
{
    FilmPlayerHandOver::open(playlist(season, episodes, episode), FilmPlayerHandOver::presentingController());
}
