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
    // From memory only, without waiting.
    std::optional<QImage> cached(const QUrl& url, QSize maxPixelSize = {}) const;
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
