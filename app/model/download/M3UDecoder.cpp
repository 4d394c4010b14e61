#include "app/model/download/M3UDecoder.h"

#include "app/model/M3UError.h"
#include "app/model/UrlText.h"
#include "app/model/download/StreamLineSplitter.h"
#include "app/model/formats/DecodeOptions.h"
#include "app/model/formats/M3UPlaylistDecoder.h"
#include "app/model/formats/TXTPlaylistDecoder.h"

#include "platform/concurrency/RunOffThread.h"
#include "platform/net/RequestDeadline.h"
#include "platform/system/HugePages.h"

#include <QCoroFuture>
#include <QFile>

#include <exception>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using platform::net::HttpRequest;
using platform::net::HttpResponse;

namespace {

// Header names the download reads or sends.
constexpr QByteArrayView etagHeader{"Etag"};
constexpr QByteArrayView contentLengthHeader{"Content-Length"};
const QByteArray ifNoneMatchHeader = QByteArrayLiteral("If-None-Match");

std::optional<QString> etagOf(const HttpResponse& response)
{
    for (const auto& [name, value] : response.headers)
        if (name.compare(etagHeader, Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(value);
    return std::nullopt;
}

void requireSuccess(const HttpResponse& response)
{
    if (!response.isSuccess())
        throw M3UDownloadError(response.status);
}

bool isLocalFile(const QUrl& url)
{
    return url.isLocalFile();
}

std::unique_ptr<M3UDecodable> readerFor(const QUrl& url)
{
    if (M3UDecoder::isTextList(url))
        return std::make_unique<TXTPlaylistDecoder>();
    return std::make_unique<M3UPlaylistDecoder>();
}

HttpRequest playlistRequest(const QUrl& address)
{
    HttpRequest request;
    request.url = address;
    request.timeout = M3UDecoder::downloadTimeout;
    request.deadline = platform::net::requestDeadline(platform::net::ClientKind::playlist);
    request.maxBodyBytes = model::DecodeOptions::fromSettings().maxBytes;
    return request;
}

} // namespace

// A type a coroutine's frame holds needs linkage: one of an anonymous namespace, or a local one,
// warns when the source is compiled in a batch.
namespace model::detail {
// What reading a local playlist found, handed back from the thread pool.
struct LocalFileRead {
    QByteArray bytes;
    bool ok = false;
    bool tooLarge = false;
    bool notAFile = false;
};
} // namespace model::detail

M3UDownloadError::M3UDownloadError(int status)
    : std::runtime_error(QStringLiteral("The server answered with status %1 instead of a playlist.").arg(status).toStdString()),
      status_(status)
{
}

M3UDecoder::M3UDecoder(std::optional<QUrl> webServiceBase, platform::net::HttpClient http)
    : webServiceBase_(std::move(webServiceBase)), http_(std::move(http))
{
}

bool M3UDecoder::isTextList(const QUrl& url)
{
    return model::pathExtension(url).compare(QLatin1String("txt"), Qt::CaseInsensitive) == 0;
}

std::optional<QUrl> M3UDecoder::kordalConvertURL(const QUrl& playlistURL, const QUrl& webServiceBase)
{
    if (isLocalFile(playlistURL) || webServiceBase.isEmpty() || !webServiceBase.isValid() || !playlistURL.isValid())
        return std::nullopt;
    // Only letters and digits stay: "-", ".", "_" and "~" are encoded as well.
    const QByteArray encoded = QUrl::toPercentEncoding(playlistURL.toString(QUrl::FullyEncoded), QByteArray(), "-._~");
    QByteArray base = webServiceBase.toEncoded();
    if (!base.endsWith('/'))
        base.append('/');
    QUrl converted = QUrl::fromEncoded(base + "m3u/url/" + encoded, QUrl::StrictMode);
    if (!converted.isValid())
        return std::nullopt;
    return converted;
}

QCoro::Task<PlaylistDecodeResult> M3UDecoder::decode(QUrl url) const
{
    // A playlist of an account names its streams with the account's user name and password.
    platform::net::rememberCredentials(platform::net::credentialsIn(url));
    M3U::Playlist playlist;
    playlist.url = std::move(url);
    return withRetry(Attempt::byUrl, std::move(playlist));
}

QCoro::Task<PlaylistDecodeResult> M3UDecoder::decode(M3U::Playlist playlist) const
{
    platform::net::rememberCredentials(platform::net::credentialsIn(playlist.url));
    return withRetry(Attempt::conditional, std::move(playlist));
}

QCoro::Task<PlaylistDecodeResult> M3UDecoder::decode(QByteArray data, QUrl url) const
{
    const std::unique_ptr<M3UDecodable> reader = readerFor(url);
    QCoro::Task<PlaylistDecodeResult> parse = reader->decode(std::move(data), url);
    PlaylistDecodeResult result = co_await parse;
    result.etag.reset();
    co_return result;
}

QCoro::Task<> M3UDecoder::decodeInBatches(QByteArray data, QUrl url, std::shared_ptr<ChannelBatches> batches)
{
    // Made here: the options read the settings store.
    M3UPlaylistDecoder reader;
    return platform::concurrency::runOffThread([reader = std::move(reader), data = std::move(data), url = std::move(url), batches] {
        try {
            PlaylistDecodeResult rest =
                reader.parse(data, url, [&batches](QList<M3U::Channel> batch) { batches->push(std::move(batch)); });
            batches->finish(std::move(rest));
        } catch (...) {
            batches->fail(std::current_exception());
        }
    });
}

QCoro::Task<PlaylistDecodeResult> M3UDecoder::withRetry(Attempt attempt, M3U::Playlist playlist) const
{
    std::exception_ptr firstFailure;
    try {
        QCoro::Task<PlaylistDecodeResult> first = runOnce(attempt, playlist, std::nullopt);
        co_return co_await first;
    } catch (...) {
        firstFailure = std::current_exception();
    }
    std::optional<QUrl> retryURL;
    if (webServiceBase_)
        retryURL = kordalConvertURL(playlist.url, *webServiceBase_);
    if (!retryURL)
        std::rethrow_exception(firstFailure);
    QCoro::Task<PlaylistDecodeResult> second = runOnce(attempt, playlist, retryURL);
    co_return co_await second;
}

QCoro::Task<PlaylistDecodeResult> M3UDecoder::runOnce(Attempt attempt, M3U::Playlist playlist, std::optional<QUrl> from) const
{
    if (!from && isLocalFile(playlist.url))
        return readLocalFile(playlist.url);
    if (attempt == Attempt::conditional)
        return downloadConditional(std::move(playlist), std::move(from));
    if (isTextList(playlist.url))
        return streamTextList(playlist.url, std::move(from));
    return downloadWhole(playlist.url, std::move(from));
}

QCoro::Task<PlaylistDecodeResult> M3UDecoder::downloadWhole(QUrl url, std::optional<QUrl> from) const
{
    QCoro::Task<HttpResponse> download = http_.send(playlistRequest(from.value_or(url)));
    const HttpResponse response = co_await download;
    requireSuccess(response);
    const std::unique_ptr<M3UDecodable> reader = readerFor(url);
    QCoro::Task<PlaylistDecodeResult> parse = reader->decode(response.body, url);
    PlaylistDecodeResult result = co_await parse;
    result.etag = etagOf(response);
    co_return result;
}

QCoro::Task<PlaylistDecodeResult> M3UDecoder::streamTextList(QUrl url, std::optional<QUrl> from) const
{
    // Lines are parsed as they arrive; only the line in progress and the channels are held.
    auto reader = std::make_shared<TXTPlaylistDecoder::LineReader>();
    auto splitter = std::make_shared<StreamLineSplitter>([reader](std::string_view line) {
        if (!line.empty())
            reader->read(line);
    });
    // The sink goes straight into the request: a lambda kept in this frame has no linkage.
    QCoro::Task<HttpResponse> download =
        http_.stream(playlistRequest(from.value_or(url)), [splitter](QByteArrayView chunk) {
            splitter->feed(std::string_view(chunk.data(), std::size_t(chunk.size())));
            return true;
        });
    const HttpResponse response = co_await download;
    requireSuccess(response);
    splitter->finish();
    if (reader->channels().isEmpty())
        throw M3UError::decodeWithEmptyChannels(url);

    PlaylistDecodeResult result;
    bool announced = false;
    const qint64 length = response.header(contentLengthHeader).trimmed().toLongLong(&announced);
    result.size = announced ? length : -1;
    result.channels = reader->takeChannels();
    result.etag = etagOf(response);
    co_return result;
}

QCoro::Task<PlaylistDecodeResult> M3UDecoder::downloadConditional(M3U::Playlist playlist, std::optional<QUrl> from) const
{
    HttpRequest request = playlistRequest(from.value_or(playlist.url));
    if (const auto& etag = playlist.configuration.etag) {
        QByteArray value = etag->toUtf8();
        if (value.isNull())
            value = QByteArray("", 0); // an empty tag is still sent, and Qt drops null values
        request.headers.append({ifNoneMatchHeader, value});
    }
    QCoro::Task<HttpResponse> download = http_.send(std::move(request));
    const HttpResponse response = co_await download;
    if (response.status == 304)
        throw M3UHTTPResponseError::notModified();
    requireSuccess(response);
    const std::unique_ptr<M3UDecodable> reader = readerFor(playlist.url);
    QCoro::Task<PlaylistDecodeResult> parse = reader->decode(response.body, playlist.url);
    PlaylistDecodeResult result = co_await parse;
    result.etag = etagOf(response);
    co_return result;
}

QCoro::Task<QByteArray> M3UDecoder::readLocalBytes(QUrl url)
{
    const QString path = url.toLocalFile();
    const qint64 limit = model::DecodeOptions::fromSettings().maxBytes;
    auto reading = platform::concurrency::runOffThread([path, limit]() {
        model::detail::LocalFileRead read;
        // Opened without blocking, then checked on the open descriptor: a FIFO without a writer
        // would hold the worker for good, and a device has no size and no end.
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return read;
        struct stat status {};
        if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
            ::close(fd);
            read.notAFile = true;
            return read;
        }
        QFile file;
        if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
            ::close(fd);
            return read;
        }
        if (status.st_size > limit) {
            read.tooLarge = true;
            return read;
        }
        // What the file held when checked: one that grows meanwhile is still bounded.
        read.bytes = QByteArray(qsizetype(status.st_size), Qt::Uninitialized);
        platform::system::adviseHugePages(read.bytes.data(), std::size_t(read.bytes.size()));
        read.ok = file.read(read.bytes.data(), status.st_size) == status.st_size;
        return read;
    });
    model::detail::LocalFileRead read = co_await reading;
    if (read.notAFile)
        throw M3UError::localSourceNotAFile();
    if (read.tooLarge)
        throw M3UError::decodeDataTooLarge(limit);
    if (!read.ok)
        throw M3UError::decodeData();
    co_return std::move(read.bytes);
}

QCoro::Task<PlaylistDecodeResult> M3UDecoder::readLocalFile(QUrl url) const
{
    QCoro::Task<QByteArray> reading = readLocalBytes(url);
    QByteArray bytes = co_await reading;
    const std::unique_ptr<M3UDecodable> reader = readerFor(url);
    QCoro::Task<PlaylistDecodeResult> parse = reader->decode(std::move(bytes), url);
    PlaylistDecodeResult result = co_await parse;
    result.etag.reset();
    co_return result;
}
