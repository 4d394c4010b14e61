/*
 * Serves the upload form and stores the files it posts, streaming each one to a hidden partial
 * file and then renaming it to its final name. receive() drives an upload: it takes a slot in the
 * shared Budget, reads the parts through two callbacks, and passes each finished file to keep()
 * and then to stored_. Calls may overlap on several threads; they share the slot and byte counts
 * under Budget's mutex, and the choice of names under naming_. prepareDirectory() has to come
 * before the first upload, since it deletes partial files.
 */
#include "Castra/CastraUploadPage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <httplib.h>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>

namespace {

// The action has to equal uploadPath, and the enctype is what receive() insists on: another form
// encoding is answered with 400. The accept list is only a hint to the browser, so
// acceptsFileName() checks again.
const char* const pageHtml = R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>Upload a playlist</title></head>
<body><h1>Upload a playlist</h1>
<form method="post" action="/upload" enctype="multipart/form-data">
<input type="file" name="files[]" accept=".m3u,.txt" multiple> <input type="submit" value="Upload">
</form></body></html>
)";

// Files still arriving: hidden, so no name a browser can give (leading dots are dropped) matches.
const QString partialPrefix = QStringLiteral(".partial-");

constexpr int uploadRefused = 403;
constexpr int uploadTooLarge = 413;
constexpr int uploadsBusy = 503;
constexpr int uploadFolderFull = 507;
// A refused body this small is read before the answer, so the peer's unread bytes don't reset
// the connection before it sees why; a larger one is not worth the wait.
constexpr qint64 drainedRefusalBytes = 64 * 1024;

// The first free "name", "name (2)", "name (3)"… in the folder, keeping the extension.
QString uniquePath(const QDir& directory, const QString& fileName)
{
    // Only the last extension is set apart: with "a.b.m3u" taken, the base is "a.b" and the next
    // try is "a.b (2).m3u". A name without an extension gets no dot, so "list" becomes "list (2)".
    const QFileInfo info(fileName);
    const QString base = info.completeBaseName();
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    QString candidate = fileName;
    for (int n = 2; directory.exists(candidate); ++n)
        candidate = QStringLiteral("%1 (%2)%3").arg(base).arg(n).arg(suffix);
    return directory.filePath(candidate);
}

qint64 folderBytes(const QString& directory)
{
    qint64 total = 0;
    for (const QFileInfo& file : QDir(directory).entryInfoList(QDir::Files | QDir::Hidden | QDir::System))
        total += file.size();
    return total;
}

// A missing, malformed, negative or overflowing header counts as 0 and so passes as no
// announcement; take() still counts the file bytes as they come.
qint64 announcedLength(const httplib::Request& request)
{
    bool ok = false;
    const qint64 length = QByteArray::fromStdString(request.get_header_value("Content-Length")).toLongLong(&ok);
    return ok && length >= 0 ? length : 0;
}

void discardSmallBody(const httplib::Request& request, const httplib::ContentReader& reader)
{
    // Without a stated length the body could be endless, so it is left unread. A length of 65536
    // is still drained, 65537 is not.
    if (!request.has_header("Content-Length") || announcedLength(request) > drainedRefusalBytes)
        return;
    reader([](const httplib::MultipartFormData&) { return true; }, [](const char*, size_t) { return true; });
}

} // namespace

// Uploads running and bytes kept, shared by the serving threads.
struct CastraUploadPage::Budget {
    std::mutex mutex;
    int running = 0;
    qint64 stored = 0;   // complete files in the folder
    qint64 arriving = 0; // bytes written by the uploads running

    bool begin(const QString& directory, int limit)
    {
        std::lock_guard lock(mutex);
        if (running >= limit)
            return false;
        // Counted again whenever the folder is quiet: the owner moves or deletes what it took.
        if (running == 0)
            stored = folderBytes(directory);
        ++running;
        return true;
    }
    void end()
    {
        std::lock_guard lock(mutex);
        --running;
    }
    bool fits(qint64 bytes, qint64 limit)
    {
        std::lock_guard lock(mutex);
        return stored + arriving + bytes <= limit;
    }
    // Check and addition share one lock, so two uploads cannot both claim the last free bytes.
    // With a limit of 100, 60 stored and 30 arriving, 10 more are taken and 11 are refused.
    bool take(qint64 bytes, qint64 limit)
    {
        std::lock_guard lock(mutex);
        if (stored + arriving + bytes > limit)
            return false;
        arriving += bytes;
        return true;
    }
    // Must get exactly the sum taken for the file. Keeping it moves the bytes from arriving to
    // stored, which leaves the total unchanged; dropping it frees them.
    void settle(qint64 bytes, bool kept)
    {
        std::lock_guard lock(mutex);
        arriving -= bytes;
        if (kept)
            stored += bytes;
    }
};

CastraUploadPage::CastraUploadPage(QString directory, CastraUploadLimits limits, std::function<void(const QString&)> stored)
    : directory_(std::move(directory)), limits_(limits), stored_(std::move(stored)), budget_(std::make_unique<Budget>())
{
}

CastraUploadPage::~CastraUploadPage() = default;

bool CastraUploadPage::prepareDirectory() const
{
    if (!QDir().mkpath(directory_))
        return false;
    if (!QFile::setPermissions(directory_, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
        return false;
    QDir directory(directory_);
    for (const QString& partial : directory.entryList({partialPrefix + u'*'}, QDir::Files | QDir::Hidden | QDir::System))
        directory.remove(partial);
    return true;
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
    // Both separators are cut, whatever the platform: "C:\Music\a.m3u" gives "a.m3u".
    QString name = fileName.section(QLatin1Char('/'), -1).section(QLatin1Char('\\'), -1);
    name.removeIf([](QChar c) { return c.category() == QChar::Other_Control || c.category() == QChar::Other_Format; });
    while (name.startsWith(QLatin1Char('.')))
        name.remove(0, 1);
    name = name.trimmed();
    return name.isEmpty() ? QStringLiteral("upload") : name;
}

bool CastraUploadPage::keep(const QString& partialPath, const QString& fileName, QString& keptPath) const
{
    const QByteArray from = QFile::encodeName(partialPath);
    const std::lock_guard lock(naming_);
    const QDir directory(directory_);
    // Never over a file that appeared since the name was picked, whoever put it there.
    for (int attempt = 0; attempt < 100; ++attempt) {
        keptPath = uniquePath(directory, fileName);
        // The rename stays within one folder, so the file appears whole or not at all. EEXIST
        // means the name turned out to be taken after uniquePath() looked, and the next round
        // picks again; another error ends the attempt at once.
        if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, QFile::encodeName(keptPath).constData(), RENAME_NOREPLACE) == 0)
            return true;
        if (errno != EEXIST)
            return false;
    }
    return false;
}

void CastraUploadPage::receive(const httplib::Request& request, httplib::Response& response,
                               const httplib::ContentReader& reader) const
{
    if (!request.is_multipart_form_data()) {
        reader([](const char*, size_t) { return true; });
        response.status = 400;
        return;
    }
    if (!budget_->begin(directory_, limits_.maxConcurrentUploads)) {
        discardSmallBody(request, reader);
        response.status = uploadsBusy;
        return;
    }
    // Frees the slot on each way out from here on. It is declared before current, so it is
    // destroyed after it.
    struct Running {
        Budget& budget;
        ~Running() { budget.end(); }
    } running{*budget_};
    if (!budget_->fits(announcedLength(request), limits_.maxStoredBytes)) {
        discardSmallBody(request, reader);
        response.status = uploadFolderFull;
        return;
    }

    // One file in progress at a time: parts arrive in order.
    struct Current {
        std::unique_ptr<QTemporaryFile> file;
        QString name;
        qint64 bytes = 0;
    };
    Current current;
    int refusal = 0;
    bool failed = false;
    const auto drop = [&] {
        if (!current.file)
            return;
        budget_->settle(current.bytes, false);
        current.file.reset(); // removes what arrived
    };
    const auto finishCurrent = [&] {
        if (!current.file)
            return;
        // write() may only fill a buffer, so a full disk can first show up here.
        const bool written = current.file->flush();
        current.file->close();
        QString keptPath;
        if (!written || !keep(current.file->fileName(), current.name, keptPath)) {
            failed = true;
            drop();
            return;
        }
        // The object still remembers the partial path, which no longer exists, so its removal on
        // destruction is switched off.
        current.file->setAutoRemove(false);
        current.file.reset();
        budget_->settle(current.bytes, true);
        // No lock is held here, so uploads on other threads can make this call at the same time.
        stored_(keptPath);
    };
    const bool complete = reader(
        [&](const httplib::MultipartFormData& part) {
            // No callback marks the end of a part, so the next part's header does, and the last
            // file is finished after the reader returns.
            finishCurrent();
            if (failed)
                return false;
            if (part.filename.empty())
                return true; // a plain field: not a file, nothing to store
            const QString name = QString::fromStdString(part.filename);
            if (!acceptsFileName(name)) {
                refusal = uploadRefused;
                return false;
            }
            current.file = std::make_unique<QTemporaryFile>(QDir(directory_).filePath(partialPrefix + QStringLiteral("XXXXXX")));
            current.name = safeFileName(name);
            current.bytes = 0;
            if (!current.file->open()) { // 0600
                current.file.reset();
                failed = true;
                return false;
            }
            return true;
        },
        [&](const char* data, size_t length) {
            if (!current.file)
                return true;
            const qint64 n = qint64(length);
            if (current.bytes + n > limits_.maxFileBytes) {
                refusal = uploadTooLarge;
                return false;
            }
            if (!budget_->take(n, limits_.maxStoredBytes)) {
                refusal = uploadFolderFull;
                return false;
            }
            // Added before the write, so that drop() gives back exactly what take() counted even
            // when the write fails.
            current.bytes += n;
            if (current.file->write(data, n) != n) {
                failed = true;
                return false;
            }
            return true;
        });
    if (complete)
        finishCurrent();
    drop(); // an unfinished file is not kept
    constexpr int payloadTooLarge = 413; // set by the reader when the body passed the cap
    // A refusal makes the reader return false as well, so it is tested before the general failure.
    if (response.status != payloadTooLarge)
        response.status = refusal != 0 ? refusal : (failed || !complete) ? 500 : 200;
}
