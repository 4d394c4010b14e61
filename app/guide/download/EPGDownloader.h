#pragma once

#include "app/guide/download/GuideUnpacker.h"
#include "app/guide/records/EPGTVG.h"

#include "platform/net/HttpClient.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <chrono>
#include <optional>

// Fetches one guide source with a conditional request and turns the answer into one plain XMLTV
// file in the caches folder: "<md5 of the source URL>.epg.xml". One per refresh.
class EPGDownloader {
public:
    struct Options {
        QString cachesFolder;
        EPG::GuideUnpacker::Limits limits;
        std::chrono::milliseconds timeout{60000};
        std::chrono::milliseconds deadline{std::chrono::minutes(10)}; // the whole download
    };

    struct Result {
        std::optional<QString> xmlURL; // absent when the server answered 304
        platform::net::HttpResponse response;
        std::optional<QString> checksum; // lower-case hex MD5 of the XML file
        bool notModified() const { return response.status == 304; }
        std::optional<QString> etag() const;
    };

    // The per-download state: its short id prefixes every log line of this download.
    struct WorkingDirectory {
        static const QStringList supportedPathExtension; // "xz", "gz", "xml"
        static const QStringList acceptedMimeTypes;

        QString id;
        QUrl tvgURL;
        std::optional<QString> xmlURL;

        explicit WorkingDirectory(QUrl tvgURL);
        QCoro::Task<Result> download(std::optional<QString> etag, Options options);
        void log(const QString& message) const;
        // The result file of this source and the temporary file the body is streamed into.
        QString resultPath(const Options& options) const;
        QString temporaryPath(const Options& options) const;
    };

    EPGDownloader(EPG::TVG tvg, Options options);

    // Throws platform::net::HttpError for transport failures and EPGError for an answer that is
    // not a guide (any status outside 2xx but 304, an unknown type) or cannot be unpacked.
    QCoro::Task<Result> download();
    // Removes the XML file, if the download made one. Throws std::runtime_error when it cannot.
    void clean();

    WorkingDirectory& wd();

    // The last path component's extension, lower-cased: "" when there is none.
    static QString pathExtension(const QString& path);
    // Only the extension of the server's suggested file name ever counts, never the name itself.
    static QString suggestedExtension(const QByteArray& contentDisposition);

private:
    EPG::TVG tvg_;
    Options options_;
    std::optional<WorkingDirectory> wd_;
};

namespace EPG {
using Downloader = ::EPGDownloader;
}
