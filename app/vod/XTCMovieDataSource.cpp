#include "app/vod/XTCMovieDataSource.h"

#include "app/vod/PosterArtwork.h"
#include "app/vod/FilmPlayerHandOver.h"
#include "app/vod/XTCVodFacts.h"

#include <QPointer>

namespace {

QCoro::Task<std::optional<QUrl>> resolved(QUrl url)
{
    co_return url;
}

} // namespace

orvane::MOV::URLResolver fixedAddress(QUrl url)
{
    return [url] { return resolved(url); };
}

XTCMovieDataSource::XTCMovieDataSource(XTC::Client xtc, XTC::VodStream stream, QObject* parent)
    : QObject(parent), xtc_(std::move(xtc)), stream_(std::move(stream))
{
}

QList<Person> XTCMovieDataSource::people() const
{
    return XTCVodFacts::filmPeople(vod_);
}

QCoro::Task<> XTCMovieDataSource::load(QString vodId)
{
    QPointer<XTCMovieDataSource> self(this);
    const XTC::Client client = xtc_;
    std::optional<XTC::VODInfo> received;
    try {
        auto requesting = client.request(XTC::GetVODInfo{vodId});
        received = co_await requesting;
    } catch (const std::exception&) {
        // The screen says the information could not be loaded and offers to try again.
    }
    if (!self)
        co_return;
    if (received) {
        self->vod_ = std::move(received);
        emit self->vodChanged();
    }
    self->loadFailed_ = !self->vod_;
    self->isLoaded_ = true;
    emit self->isLoadedChanged();
}

std::unique_ptr<orvane::MOVPlaylistInfo> XTCMovieDataSource::playlist() const
{
    std::optional<QString> subtitle = vod_ ? vod_->info.description : std::nullopt;
    std::vector<orvane::MOV> movs;
    movs.emplace_back(stream_.name, std::move(subtitle), webImageURL(stream_.streamIcon), fixedAddress(stream_.url(xtc_.credential())));
    return std::make_unique<orvane::MOVPlaylistInfo>(stream_.name, std::move(movs), 0);
}

void XTCMovieDataSource::play() const
{
    FilmPlayerHandOver::open(playlist(), FilmPlayerHandOver::presentingController());
}
