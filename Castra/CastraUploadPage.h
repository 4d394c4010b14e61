#pragma once

#include <QString>

#include <QtGlobal>

#include <functional>
#include <memory>
#include <mutex>

namespace httplib {
class Request;
class Response;
class ContentReader;
} // namespace httplib

struct CastraUploadLimits {
    qint64 maxFileBytes;
    int maxConcurrentUploads;
    qint64 maxStoredBytes; // every file of the folder together
};

// The browser page of the companion's server: a form that uploads playlist files ("m3u" or
// "txt", in any letter case) into one folder. Each file is stored under its own name made safe
// (no folders, no hidden or control characters) and unique in the folder, so an upload can
// neither leave the folder nor replace another file. The page lists nothing of the folder.
// A file is written to disk as it arrives, readable by the user alone, and appears under its
// name only once complete; uploads run side by side, up to the limits.
class CastraUploadPage {
public:
    static inline const QString uploadPath = QStringLiteral("/upload");

    // `stored` is told the path of each file once it is complete, on the serving thread.
    CastraUploadPage(QString directory, CastraUploadLimits limits, std::function<void(const QString& filePath)> stored);
    ~CastraUploadPage();

    // Makes the folder private to the user (0700) and removes what interrupted uploads left;
    // false when the folder cannot be made so.
    bool prepareDirectory() const;

    void servePage(httplib::Response& response) const;
    // 200 when every file part was stored; 403 at the first file of another kind (the files
    // before it stay); 400 when the request is not a multipart form; 413 at a file over the size
    // limit; 503 when as many uploads as allowed are running; 507 when the folder would keep
    // more than allowed; 500 when storing failed or the body broke off. A file cut short is
    // never kept.
    void receive(const httplib::Request& request, httplib::Response& response, const httplib::ContentReader& reader) const;

    static bool acceptsFileName(const QString& fileName);
    // The name a file is stored under: the last path component, without control characters or
    // leading dots, "upload" when nothing is left.
    static QString safeFileName(const QString& fileName);

private:
    struct Budget;
    // Moves a complete file to a free name in the folder; false when it could not.
    bool keep(const QString& partialPath, const QString& fileName, QString& keptPath) const;

    QString directory_;
    CastraUploadLimits limits_;
    std::function<void(const QString&)> stored_;
    std::unique_ptr<Budget> budget_;
    mutable std::mutex naming_; // held while a file takes its name, so two never pick one
};
