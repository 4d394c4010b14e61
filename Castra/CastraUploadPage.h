#pragma once

#include <QString>

#include <functional>
#include <mutex>

namespace httplib {
class Request;
class Response;
class ContentReader;
} // namespace httplib

// The browser page of the companion's server: a form that uploads playlist files ("m3u" or
// "txt", in any letter case) into one folder. Each file is stored under its own name made safe
// (no folders, no hidden or control characters) and unique in the folder, so an upload can
// neither leave the folder nor replace another file. The page lists nothing of the folder.
class CastraUploadPage {
public:
    static inline const QString uploadPath = QStringLiteral("/upload");

    // `stored` is told the path of each file once it is complete, on the serving thread.
    CastraUploadPage(QString directory, std::function<void(const QString& filePath)> stored);

    void servePage(httplib::Response& response) const;
    // 200 when every file part was stored; 403 at the first file of another kind (the files
    // before it stay); 400 when the request is not a multipart form; 500 when storing failed.
    void receive(const httplib::Request& request, httplib::Response& response, const httplib::ContentReader& reader) const;

    static bool acceptsFileName(const QString& fileName);
    // The name a file is stored under: the last path component, without control characters or
    // leading dots, "upload" when nothing is left.
    static QString safeFileName(const QString& fileName);

private:
    QString directory_;
    std::function<void(const QString&)> stored_;
    mutable std::mutex storing_; // uploads are stored one at a time, so two never pick one name
};
