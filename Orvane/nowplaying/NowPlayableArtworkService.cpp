/*
 * Fetches a picture, decodes it and stores it as a PNG in the cache directory for the media
 * controls. Each fetch draws a ticket from the service and is checked against it after the
 * download.
 */
#include "Orvane/nowplaying/NowPlayableArtworkService.h"

#include "platform/crypto/Digest.h"
#include "platform/net/HttpClient.h"
#include "platform/storage/AppDataStorable.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace orvane {

namespace {
// Everything is taken by value because the coroutine outlives the call that started it. The
// completion runs only on success; a failed request, an empty body or undecodable data ends
// silently.
QCoro::Task<> fetch(platform::concurrency::LatestRequest::TargetTicket<NowPlayableArtworkService> ticket, QUrl url,
                    NowPlayableArtworkService::Completion completion)
{
    platform::net::HttpRequest request;
    request.url = url;
    request.timeout = std::chrono::seconds(15);
    request.maxBodyBytes = 8 * 1024 * 1024;
    platform::net::HttpClient client;
    platform::net::HttpResponse response;
    try {
        auto sending = client.send(request);
        response = co_await sending;
    } catch (const std::exception&) {
        co_return;
    }
    // Checked after the wait, as the ticket may have lost its target meanwhile.
    if (!ticket.target() || response.body.isEmpty())
        co_return;
    QImage image;
    if (!image.loadFromData(response.body))
        co_return;
    completion(url, NowPlayableArtworkService::makeArtwork(image, url.toString()));
}
} // namespace

NowPlayableArtworkService::NowPlayableArtworkService(QObject* parent) : QObject(parent) {}

void NowPlayableArtworkService::fetchArtwork(const QUrl& url, Completion completion)
{
    fetch(latest_.begin(this), url, std::move(completion));
}

// The file name is a digest of cacheKey, so an equal key replaces the same file. The picture is
// returned even when writing fails, with an empty fileURL.
NowPlayableArtworkRef NowPlayableArtworkService::makeArtwork(const QImage& image, const QString& cacheKey, QSize boundsSize)
{
    auto artwork = std::make_shared<NowPlayableArtwork>();
    artwork->image = image;
    artwork->boundsSize = boundsSize.isValid() ? boundsSize : image.size();
    const QString dir = platform::storage::AppBundle::cachesURL() + QStringLiteral("/NowPlaying");
    if (QDir().mkpath(dir)) {
        const QString path = dir + QLatin1Char('/') + platform::crypto::md5(cacheKey) + QStringLiteral(".png");
        QSaveFile file(path);
        // QSaveFile replaces the old file only on commit, so a failed encoding leaves it
        // untouched.
        if (file.open(QIODevice::WriteOnly) && image.save(&file, "PNG") && file.commit())
            artwork->fileURL = QUrl::fromLocalFile(path);
    }
    return artwork;
}

NowPlayableArtworkRef NowPlayableArtworkService::placeholderArtwork()
{
    QImage black(200, 200, QImage::Format_RGB32);
    black.fill(Qt::black);
    return makeArtwork(black, QStringLiteral("placeholder"), QSize(80, 80));
}

} // namespace orvane
