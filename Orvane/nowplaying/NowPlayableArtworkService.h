#pragma once

#include "Orvane/nowplaying/NowPlayable.h"

#include "platform/concurrency/LatestRequest.h"

#include <QObject>
#include <QUrl>

#include <functional>

namespace orvane {

// Downloads one artwork picture at a time for the media controls; a new request supersedes the
// one in flight. The completion runs on the GUI thread, only on success.
class NowPlayableArtworkService : public QObject {
    Q_OBJECT
public:
    using Completion = std::function<void(const QUrl& fetched, NowPlayableArtworkRef artwork)>;
    explicit NowPlayableArtworkService(QObject* parent = nullptr);

    void fetchArtwork(const QUrl& url, Completion completion);

    // Wraps a picture for the media controls, writing it to the cache so the desktop can show it.
    static NowPlayableArtworkRef makeArtwork(const QImage& image, const QString& cacheKey, QSize boundsSize = {});
    // A solid black 200 x 200 picture announced at 80 x 80, for items without artwork.
    static NowPlayableArtworkRef placeholderArtwork();

private:
    platform::concurrency::LatestRequest latest_;
};

} // namespace orvane
