#include "app/vod/XTCSerieDataSource.h"

#include "app/vod/PosterArtwork.h"
#include "app/vod/FilmPlayerHandOver.h"
#include "app/vod/XTCMovieDataSource.h"
#include "app/vod/XTCVodFacts.h"

#include <QPointer>

XTCSerieDataSource::XTCSerieDataSource(XTC::Client xtc, XTC::Serie stream, QObject* parent)
    : QObject(parent), xtc_(std::move(xtc)), stream_(std::move(stream))
{
}

void XTCSerieDataSource::setSeasonNumberSelection(std::optional<QString> key)
{
    seasonNumberSelection_ = std::move(key);
    emit seasonNumberSelectionChanged();
}

QList<Person> XTCSerieDataSource::people() const
{
    return XTCVodFacts::seriePeople(serie_);
}

QCoro::Task<> XTCSerieDataSource::load(qint64 seriesId, std::function<void()> completion)
{
    QPointer<XTCSerieDataSource> self(this);
    const XTC::Client client = xtc_;
    std::optional<XTC::SeriesInfo> received;
    try {
        auto requesting = client.request(XTC::GetSeriesInfo{QString::number(seriesId)});
        received = co_await requesting;
    } catch (const std::exception&) {
        // The screen says the information could not be loaded and offers to try again.
    }
    if (!self)
        co_return;
    if (received) {
        self->seasons_ = received->episodes.dictionary();
        self->serie_ = std::move(received);
        emit self->serieChanged();
        self->setSeasonNumberSelection(XTCVodFacts::firstSeasonKey(self->seasons_));
    }
    self->loadFailed_ = !self->serie_;
    emit self->loadFailedChanged();
    if (completion)
        completion();
}

std::vector<orvane::MOV> XTCSerieDataSource::movs(const QList<XTC::Episode>& episodes) const
{
    std::vector<orvane::MOV> made;
    made.reserve(size_t(episodes.size()));
    for (const XTC::Episode& episode : episodes)
        made.emplace_back(episode.title, XTCVodFacts::episodeSubtitle(episode), webImageURL(episode.info.movieImage),
                          fixedAddress(episode.url(xtc_.credential())));
    return made;
}

std::unique_ptr<orvane::MOVPlaylistInfo> XTCSerieDataSource::playlist(const QList<XTC::Episode>& episodes,
                                                                     const XTC::Episode& episode) const
{
    const qsizetype at = episodes.indexOf(episode);
    return std::make_unique<orvane::MOVPlaylistInfo>(stream_.name, movs(episodes), at < 0 ? 0 : int(at));
}

void XTCSerieDataSource::play(const QList<XTC::Episode>& episodes, const XTC::Episode& episode) const
{
    FilmPlayerHandOver::open(playlist(episodes, episode), FilmPlayerHandOver::presentingController());
}
