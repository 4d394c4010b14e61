#pragma once

#include <QCache>
#include <QCoroTask>
#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <QUrl>

#include <chrono>
#include <stdexcept>

namespace ui {

// Loads remote images (posters, logos, artwork): memory cache, then a disk cache under the
// application's cache folder, then the network (http and https only, with a time-out and a size
// cap). Decoding and scaling run off the GUI thread. Failures are thrown as ImageLoadError.
class ImageLoader : public QObject {
    Q_OBJECT
public:
    struct Options {
        std::chrono::milliseconds timeout{15000};
        qint64 maxBytes = 10LL * 1024 * 1024;
        qint64 memoryBudgetBytes = 64LL * 1024 * 1024;
        QString diskFolder; // empty: "$XDG_CACHE_HOME/mirelo/images"
    };

    explicit ImageLoader(QObject* parent = nullptr);
    ImageLoader(Options options, QObject* parent = nullptr);

    // The image scaled to fit `maxPixelSize` (keeping its ratio; an empty size keeps it whole).
    QCoro::Task<QImage> load(QUrl url, QSize maxPixelSize = {});
    // A file the user picked (never an address from data): read and decoded off the GUI thread,
    // kept in memory under its file URL.
    QCoro::Task<QImage> loadLocalFile(QString path, QSize maxPixelSize = {});
    // From memory only, without waiting.
    std::optional<QImage> cached(const QUrl& url, QSize maxPixelSize = {}) const;
    // Drops every size kept in memory for the URL: the next load reads the disk again.
    void forget(const QUrl& url);
    void clearMemory() { memory_.clear(); }
    QString diskPath(const QUrl& url) const;

    // The loader the image views share unless given another.
    static ImageLoader& shared();

private:
    static QString key(const QUrl& url, QSize size);
    Options options_;
    QCache<QString, QImage> memory_;
};

class ImageLoadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace ui
