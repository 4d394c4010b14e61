#pragma once

#include "app/model/ChannelBatches.h"

#include "app/model/M3UPlaylist.h"
#include "app/model/PlaylistDecodeResult.h"
#include "platform/net/HttpClient.h"

#include <QByteArray>
#include <QCoroTask>
#include <QUrl>

#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>

// A playlist host answered, but not with a playlist: any status outside 2xx. The body is not
// parsed, so an error page never becomes a list of channels.
class M3UDownloadError : public std::runtime_error {
public:
    explicit M3UDownloadError(int status);
    int status() const { return status_; }
    QString message() const { return QString::fromUtf8(what()); }

private:
    int status_;
};

// Fetches an M3U or plain-text playlist and hands its bytes to the matching reader. A failed
// download or parse is tried once more through the maker's web service when one is configured
// (never for a local file, whose address must not leave the machine).
//
//     M3UDecoder decoder(webServiceBase);            // none: no retry
//     PlaylistDecodeResult fresh = co_await decoder.decode(url);            // unconditional
//     PlaylistDecodeResult update = co_await decoder.decode(storedPlaylist); // If-None-Match
//
// Failures: M3UError (parse), M3UHTTPResponseError::notModified (conditional 304),
// M3UDownloadError (non-2xx), platform::net::HttpError (transport), M3UError for a local file
// that cannot be read.
class M3UDecoder {
public:
    // The conditional download's time-out; the downloads by URL use the same.
    static constexpr std::chrono::milliseconds downloadTimeout{60000};

    explicit M3UDecoder(std::optional<QUrl> webServiceBase = std::nullopt,
                        platform::net::HttpClient http = platform::net::HttpClient());

    QCoro::Task<PlaylistDecodeResult> decode(QUrl url) const;
    QCoro::Task<PlaylistDecodeResult> decode(M3U::Playlist playlist) const;
    // Bytes already at hand (a picked file): no network, no retry, no etag.
    QCoro::Task<PlaylistDecodeResult> decode(QByteArray data, QUrl url) const;
    // The same for an M3U list (not a text list), handing its channels to `batches` as they are
    // read, then the rest of the result or the failure; the task itself never throws.
    static QCoro::Task<> decodeInBatches(QByteArray data, QUrl url, std::shared_ptr<ChannelBatches> batches);

    // The web service's address of a playlist: base, "/m3u/url/", and the playlist URL with
    // everything but letters and digits percent-encoded. None for a local file or an empty base.
    static std::optional<QUrl> kordalConvertURL(const QUrl& playlistURL, const QUrl& webServiceBase);

    // The whole of a local file, read on the thread pool: regular files only, within the
    // playlist size cap. Throws M3UError when it is no file, too large or unreadable.
    static QCoro::Task<QByteArray> readLocalBytes(QUrl url);

    // Whether the address names a plain-text list: its last path extension is "txt", any case.
    static bool isTextList(const QUrl& url);

private:
    enum class Attempt { byUrl, conditional };
    QCoro::Task<PlaylistDecodeResult> withRetry(Attempt attempt, M3U::Playlist playlist) const;
    QCoro::Task<PlaylistDecodeResult> runOnce(Attempt attempt, M3U::Playlist playlist, std::optional<QUrl> from) const;
    QCoro::Task<PlaylistDecodeResult> downloadWhole(QUrl url, std::optional<QUrl> from) const;
    QCoro::Task<PlaylistDecodeResult> streamTextList(QUrl url, std::optional<QUrl> from) const;
    QCoro::Task<PlaylistDecodeResult> downloadConditional(M3U::Playlist playlist, std::optional<QUrl> from) const;
    QCoro::Task<PlaylistDecodeResult> readLocalFile(QUrl url) const;

    std::optional<QUrl> webServiceBase_;
    platform::net::HttpClient http_;
};
