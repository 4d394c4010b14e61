#include "Castra/CastraUploadPage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <httplib.h>

#include <memory>

namespace {

const char* const pageHtml = R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>Upload a playlist</title></head>
<body><h1>Upload a playlist</h1>
<form method="post" action="/upload" enctype="multipart/form-data">
<input type="file" name="files[]" accept=".m3u,.txt" multiple> <input type="submit" value="Upload">
</form></body></html>
)";

// The first free "name", "name (2)", "name (3)"… in the folder, keeping the extension.
QString uniquePath(const QDir& directory, const QString& fileName)
{
    const QFileInfo info(fileName);
    const QString base = info.completeBaseName();
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    QString candidate = fileName;
    for (int n = 2; directory.exists(candidate); ++n)
        candidate = QStringLiteral("%1 (%2)%3").arg(base).arg(n).arg(suffix);
    return directory.filePath(candidate);
}

} // namespace

CastraUploadPage::CastraUploadPage(QString directory, std::function<void(const QString&)> stored)
    : directory_(std::move(directory)), stored_(std::move(stored))
{
}

void CastraUploadPage::servePage(httplib::Response& response) const
{
    response.set_content(pageHtml, "text/html; charset=utf-8");
}

bool CastraUploadPage::acceptsFileName(const QString& fileName)
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    return suffix == QLatin1String("m3u") || suffix == QLatin1String("txt");
}

QString CastraUploadPage::safeFileName(const QString& fileName)
{
    QString name = fileName.section(QLatin1Char('/'), -1).section(QLatin1Char('\\'), -1);
    name.removeIf([](QChar c) { return c.category() == QChar::Other_Control || c.category() == QChar::Other_Format; });
    while (name.startsWith(QLatin1Char('.')))
        name.remove(0, 1);
    name = name.trimmed();
    return name.isEmpty() ? QStringLiteral("upload") : name;
}

void CastraUploadPage::receive(const httplib::Request& request, httplib::Response& response,
                               const httplib::ContentReader& reader) const
{
    if (!request.is_multipart_form_data()) {
        reader([](const char*, size_t) { return true; });
        response.status = 400;
        return;
    }
    const std::lock_guard lock(storing_);
    QDir directory(directory_);
    // One file in progress at a time: parts arrive in order.
    struct Current {
        std::unique_ptr<QSaveFile> file;
        QString path;
    };
    Current current;
    bool refused = false, failed = false;
    auto finishCurrent = [&] {
        if (!current.file)
            return;
        if (current.file->commit())
            stored_(current.path);
        else
            failed = true;
        current.file.reset();
    };
    const bool complete = reader(
        [&](const httplib::MultipartFormData& part) {
            finishCurrent();
            if (failed)
                return false;
            if (part.filename.empty())
                return true; // a plain field: not a file, nothing to store
            const QString name = QString::fromStdString(part.filename);
            if (!acceptsFileName(name)) {
                refused = true;
                return false;
            }
            current.path = uniquePath(directory, safeFileName(name));
            current.file = std::make_unique<QSaveFile>(current.path);
            if (!current.file->open(QIODevice::WriteOnly)) {
                failed = true;
                return false;
            }
            return true;
        },
        [&](const char* data, size_t length) {
            if (!current.file)
                return true;
            if (current.file->write(data, qint64(length)) != qint64(length)) {
                failed = true;
                return false;
            }
            return true;
        });
    if (complete)
        finishCurrent();
    current.file.reset(); // an unfinished file is discarded
    constexpr int payloadTooLarge = 413; // set by the reader when the body passed the cap
    if (response.status != payloadTooLarge)
        response.status = refused ? 403 : (failed || !complete) ? 500 : 200;
}
