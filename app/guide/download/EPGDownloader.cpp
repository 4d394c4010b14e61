/*
 * Downloads a guide file and leaves it as plain XML in the caches folder. The body is streamed
 * into a temporary file, the status and format are checked, and the file is then moved into place
 * or unpacked there. The working directory object is created on first use and remembers the
 * finished path, which a later clean needs to delete the file. The stored ETag goes out with the
 * request, so an unchanged guide can end early with no file.
 */
#include "app/guide/download/EPGDownloader.h"

#include "app/guide/records/EPGError.h"
#include "app/guide/records/GuideLog.h"

#include "platform/concurrency/RunOffThread.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QUuid>

#include <stdexcept>

namespace {
namespace Header {
constexpr QByteArrayView etag = "Etag";
constexpr QByteArrayView contentType = "Content-Type";
constexpr QByteArrayView contentDisposition = "Content-Disposition";
constexpr QByteArrayView ifNoneMatch = "If-None-Match";
} // namespace Header

// Expects a lower-case type already found in acceptedMimeTypes; what is left after the two packed
// types is XML.
QString mimeExtension(const QString& mime)
{
    if (mime == QLatin1String("application/gzip"))
        return QStringLiteral("gz");
    if (mime == QLatin1String("application/x-xz"))
        return QStringLiteral("xz");
    return QStringLiteral("xml");
}

// Gives 32 hex digits for any text, which makes a URL of any length or characters usable as a file
// name.
QString md5Hex(const QString& text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}
} // namespace

// Where a download's body goes as it arrives. A type a coroutine's frame holds needs linkage: a
// local one warns when the source is compiled in a batch.
namespace EPG::detail {
struct DownloadSink {
    QFile file;
    QCryptographicHash rawHash{QCryptographicHash::Md5}; // a plain XML body is used as it comes
    // Tells a failed write apart from a network error once the transfer has ended with an
    // exception.
    bool writeFailed = false;
};
} // namespace EPG::detail

const QStringList EPGDownloader::WorkingDirectory::supportedPathExtension{
    QStringLiteral("xz"), QStringLiteral("gz"), QStringLiteral("xml")};
const QStringList EPGDownloader::WorkingDirectory::acceptedMimeTypes{
    QStringLiteral("text/xml"), QStringLiteral("application/xml"), QStringLiteral("application/gzip"),
    QStringLiteral("application/x-xz")};

std::optional<QString> EPGDownloader::Result::etag() const
{
    // An empty header value is treated as no ETag.
    const QByteArray value = response.header(Header::etag);
    if (value.isEmpty())
        return std::nullopt;
    return QString::fromUtf8(value);
}

// The id is the first four characters of a fresh UUID, enough to tell the log lines of different
// downloads apart but not guaranteed unique.
EPGDownloader::WorkingDirectory::WorkingDirectory(QUrl url)
    : id(QUuid::createUuid().toString(QUuid::WithoutBraces).left(4).toUpper()), tvgURL(std::move(url))
{
}

void EPGDownloader::WorkingDirectory::log(const QString& message) const
{
    EPG::workingDirectoryLog().debug(id + QStringLiteral(": ") + message);
}

QString EPGDownloader::WorkingDirectory::resultPath(const Options& options) const
{
    // The name depends on the URL alone, so a later download of the same source replaces its
    // earlier file.
    return QDir(options.cachesFolder).filePath(md5Hex(EPG::storedURLText(tvgURL)) + QStringLiteral(".epg.xml"));
}

QString EPGDownloader::WorkingDirectory::temporaryPath(const Options& options) const
{
    // Kept in the same folder as the result, so moving it into place is a rename within one
    // directory.
    return QDir(options.cachesFolder).filePath(md5Hex(EPG::storedURLText(tvgURL)) + QStringLiteral(".epg.download"));
}

QString EPGDownloader::pathExtension(const QString& path)
{
    const QString last = path.section(QLatin1Char('/'), -1);
    const qsizetype dot = last.lastIndexOf(QLatin1Char('.'));
    // A leading dot marks a hidden file and a trailing one has nothing after it, so ".gz" and
    // "guide." have no extension. "guide.xml.GZ" gives "gz".
    if (dot <= 0 || dot == last.size() - 1)
        return {};
    return last.mid(dot + 1).toLower();
}

QString EPGDownloader::suggestedExtension(const QByteArray& contentDisposition)
{
    // filename="name.ext" or filename=name.ext; the RFC 5987 form filename*=UTF-8''name.ext.
    for (const QByteArray& rawPart : contentDisposition.split(';')) {
        const QByteArray part = rawPart.trimmed();
        const qsizetype equals = part.indexOf('=');
        if (equals < 0)
            continue;
        const QByteArray name = part.left(equals).trimmed().toLower();
        if (name != "filename" && name != "filename*")
            continue;
        QByteArray value = part.mid(equals + 1).trimmed();
        if (name == "filename*") {
            // The extended form puts a charset and a language before the name, each closed by a
            // quote: UTF-8'en'guide.xml.gz leaves guide.xml.gz. Without a quote the index is -1
            // and the whole value is used.
            const qsizetype quote = value.lastIndexOf('\'');
            value = QByteArray::fromPercentEncoding(value.mid(quote + 1));
        }
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
            value = value.mid(1, value.size() - 2);
        // Whatever folders the name pretends to have, only its extension is read.
        return pathExtension(QString::fromUtf8(value).replace(QLatin1Char('\\'), QLatin1Char('/')));
    }
    return {};
}

// Fetches the source and returns the XML path, the response and a checksum. The failure branches
// remove the temporary file before they throw. The previous result is not touched until the new
// body has passed the status and format checks.
QCoro::Task<EPGDownloader::Result> EPGDownloader::WorkingDirectory::download(std::optional<QString> etag,
                                                                               Options options)
{
    platform::net::HttpRequest request{.url = tvgURL};
    request.timeout = options.timeout;
    request.deadline = options.deadline;
    // The raw body can never usefully be larger than what it may unpack to.
    request.maxBodyBytes = options.limits.maxOutputBytes;
    if (etag) {
        request.headers.append({Header::ifNoneMatch.toByteArray(), etag->toUtf8()});
        log(QStringLiteral("Downloading with ETag '%1'").arg(*etag));
    }

    const QString temporary = temporaryPath(options);
    QDir().mkpath(options.cachesFolder);
    // The sink only holds a plain pointer: its copies outlive this frame inside the reply, but
    // it runs only while the transfer below is awaited.
    EPG::detail::DownloadSink state;
    EPG::detail::DownloadSink* sink = &state;
    QFile* file = &state.file;
    file->setFileName(temporary);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw EPGError(EPGError::Kind::epgContentsNil);
    // Limits the file to its owner for reading and writing, before any body data arrives.
    file->setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    const platform::net::HttpClient client;
    platform::net::HttpResponse response;
    try {
        auto transfer = client.stream(request, [sink](QByteArrayView chunk) {
            sink->rawHash.addData(chunk);
            // A short write, as on a full disk, is a failure too; going on would leave a gap in
            // the file.
            if (sink->file.write(chunk.data(), chunk.size()) != chunk.size()) {
                sink->writeFailed = true;
                return false;
            }
            return true;
        });
        response = co_await transfer;
    } catch (...) {
        file->remove();
        // A write failure is reported as missing contents, whatever exception the stopped transfer
        // raised; any other exception is passed on unchanged.
        if (state.writeFailed)
            throw EPGError(EPGError::Kind::epgContentsNil);
        throw;
    }
    // Closing flushes buffered data, so the rename or the unpacker below sees the whole body.
    file->close();

    // Not modified: nothing to unpack, the stored guide stands.
    if (response.status == 304) {
        file->remove();
        // The response is still handed back, with neither path nor checksum, so the caller can
        // tell this case by its status.
        co_return Result{std::nullopt, std::move(response), std::nullopt};
    }
    // An error page is never taken for the guide.
    if (!response.isSuccess()) {
        file->remove();
        throw EPGError::httpStatus(response.status);
    }

    // The URL's extension decides first, and the headers are consulted only when it is not a
    // supported one. The path excludes the query, so guide.xml.gz?day=1 still gives "gz".
    QString format = EPGDownloader::pathExtension(tvgURL.path());
    if (!supportedPathExtension.contains(format)) {
        // Parameters are cut off and case is dropped: "Text/XML; charset=utf-8" becomes
        // "text/xml".
        const QString mime = QString::fromLatin1(response.header(Header::contentType)).section(QLatin1Char(';'), 0, 0).trimmed().toLower();
        if (mime.isEmpty()) {
            file->remove();
            log(QStringLiteral("Unkown mime type"));
            throw EPGError(EPGError::Kind::unkownEPGMineType);
        }
        if (!acceptedMimeTypes.contains(mime)) {
            file->remove();
            log(QStringLiteral("Unkown tvg url file format ") + format);
            throw EPGError(EPGError::Kind::unsupportedEPGFileFormat);
        }
        // The type is one of ours: the suggested name's extension says which, else the type.
        const QString suggested = EPGDownloader::suggestedExtension(response.header(Header::contentDisposition));
        format = supportedPathExtension.contains(suggested) ? suggested : mimeExtension(mime);
    }
    log(QStringLiteral("Downloaded at ") + temporary);

    const QString result = resultPath(options);
    QString checksum;
    if (format == QLatin1String("xml")) {
        // QFile::rename does not overwrite an existing file, so the previous guide has to go
        // first.
        if (QFile::exists(result) && !QFile::remove(result)) {
            file->remove();
            throw std::runtime_error("The previous guide file could not be removed");
        }
        if (!QFile::rename(temporary, result)) {
            file->remove();
            throw std::runtime_error("The guide file could not be moved into place");
        }
        // The plain body is the final file, so the hash gathered during the transfer serves as its
        // checksum. For a packed body the unpacker returns the checksum instead.
        checksum = QString::fromLatin1(state.rawHash.result().toHex());
        log(QStringLiteral("Moved to ") + result);
    } else {
        const EPG::GuideUnpacker::Limits limits = options.limits;
        try {
            // Unpacking runs off the calling thread so that a large guide does not block it. The
            // lambda captures copies of the paths and limits and shares nothing with this frame.
            auto unpacking = platform::concurrency::runOffThread(
                [temporary, result, limits] { return EPG::GuideUnpacker::unpack(temporary, result, limits); });
            checksum = co_await unpacking;
        } catch (...) {
            QFile::remove(temporary);
            throw;
        }
        QFile::remove(temporary);
        log(QStringLiteral("Unarchive to ") + result);
    }
    // Set once the file is in place, so clean has nothing to delete after a first attempt that
    // failed or was answered with 304.
    xmlURL = result;
    co_return Result{result, std::move(response), checksum};
}

EPGDownloader::EPGDownloader(EPG::TVG tvg, Options options) : tvg_(std::move(tvg)), options_(std::move(options)) {}

EPGDownloader::WorkingDirectory& EPGDownloader::wd()
{
    // Created once and then reused, so a download and its clean share one log id and one
    // remembered path.
    if (!wd_)
        wd_.emplace(tvg_.url);
    return *wd_;
}

QCoro::Task<EPGDownloader::Result> EPGDownloader::download()
{
    // The URL is logged in redacted form, since guide addresses can carry credentials.
    wd().log(QStringLiteral("Start downloading ") + platform::net::redactedUrl(tvg_.url));
    std::optional<QString> etag;
    // The ETag of the last stored response lets the server answer 304 instead of sending the guide
    // again.
    if (tvg_.response)
        etag = tvg_.response->etag;
    auto downloading = wd().download(etag, options_);
    Result result = co_await downloading;
    wd().log(QStringLiteral("Downloaded to %1, Status Code %2, ETag %3")
                 .arg(result.xmlURL.value_or(QString()))
                 .arg(result.response.status)
                 .arg(QString::fromUtf8(result.response.header(Header::etag))));
    co_return result;
}

void EPGDownloader::clean()
{
    // Nothing to do before a download has produced a file, or when clean has already run.
    if (!wd_ || !wd_->xmlURL)
        return;
    // A file that is already gone counts as removed. If removal fails, the exception leaves xmlURL
    // set, so clean can be called again.
    if (QFile::exists(*wd_->xmlURL) && !QFile::remove(*wd_->xmlURL))
        throw std::runtime_error("The downloaded guide file could not be removed");
    wd_->xmlURL.reset();
    wd_->log(QStringLiteral("Working directory cleaned"));
}
