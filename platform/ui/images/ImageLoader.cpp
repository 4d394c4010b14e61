#include "platform/ui/images/ImageLoader.h"

#include "platform/concurrency/RunOffThread.h"
#include "platform/net/HttpClient.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QPointer>
#include <QSaveFile>
#include <QStandardPaths>

namespace ui {

namespace {

QImage decode(const QByteArray& bytes, QSize maxPixelSize)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    // Guards against decompression bombs: a few bytes that claim a gigantic canvas.
    const QSize declared = reader.size();
    if (declared.isValid() && qint64(declared.width()) * declared.height() > 64LL * 1024 * 1024)
        return {};
    if (maxPixelSize.isValid() && declared.isValid() &&
        (declared.width() > maxPixelSize.width() || declared.height() > maxPixelSize.height()))
        reader.setScaledSize(declared.scaled(maxPixelSize, Qt::KeepAspectRatio));
    QImage image = reader.read();
    if (!image.isNull() && image.format() != QImage::Format_ARGB32_Premultiplied)
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return image;
}

QString defaultFolder()
{
    QString base = qEnvironmentVariable("XDG_CACHE_HOME");
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.cache");
    return base + QStringLiteral("/mirelo/images");
}

} // namespace

ImageLoader::ImageLoader(QObject* parent) : ImageLoader(Options{}, parent) {}

ImageLoader::ImageLoader(Options options, QObject* parent) : QObject(parent), options_(std::move(options))
{
    memory_.setMaxCost(std::max<qint64>(1, options_.memoryBudgetBytes / 1024)); // cost in KiB
}

ImageLoader& ImageLoader::shared()
{
    static ImageLoader* loader = new ImageLoader;
    return *loader;
}

QString ImageLoader::key(const QUrl& url, QSize size)
{
    return url.toString(QUrl::FullyEncoded) + QLatin1Char('@') + QString::number(size.width()) + QLatin1Char('x') +
           QString::number(size.height());
}

QString ImageLoader::diskPath(const QUrl& url) const
{
    const QString folder = options_.diskFolder.isEmpty() ? defaultFolder() : options_.diskFolder;
    const QByteArray digest = QCryptographicHash::hash(url.toString(QUrl::FullyEncoded).toUtf8(), QCryptographicHash::Md5);
    return folder + QLatin1Char('/') + QString::fromLatin1(digest.toHex());
}

std::optional<QImage> ImageLoader::cached(const QUrl& url, QSize maxPixelSize) const
{
    if (const QImage* image = memory_.object(key(url, maxPixelSize)))
        return *image;
    return std::nullopt;
}

void ImageLoader::forget(const QUrl& url)
{
    const QString prefix = url.toString(QUrl::FullyEncoded) + QLatin1Char('@');
    const QList<QString> keys = memory_.keys();
    for (const QString& k : keys)
        if (k.startsWith(prefix))
            memory_.remove(k);
}

QCoro::Task<QImage> ImageLoader::loadLocalFile(QString path, QSize maxPixelSize)
{
    const QUrl url = QUrl::fromLocalFile(path);
    const QString memoryKey = key(url, maxPixelSize);
    if (const QImage* image = memory_.object(memoryKey))
        co_return *image;
    // A screen may let its loader go while a picture is on its way: the picture is still handed
    // over, only the memory cache is gone.
    const QPointer<ImageLoader> self(this);
    const qint64 cap = options_.maxBytes;
    auto reading = platform::concurrency::runOffThread([path, maxPixelSize, cap] {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly) || file.size() > cap)
            return QImage();
        return decode(file.readAll(), maxPixelSize);
    });
    QImage image = co_await reading;
    if (image.isNull())
        throw ImageLoadError("The image file could not be read");
    if (self)
        memory_.insert(memoryKey, new QImage(image), std::max<qsizetype>(1, image.sizeInBytes() / 1024));
    co_return image;
}

QCoro::Task<QImage> ImageLoader::load(QUrl url, QSize maxPixelSize)
{
    const QString memoryKey = key(url, maxPixelSize);
    if (const QImage* image = memory_.object(memoryKey))
        co_return *image;
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        throw ImageLoadError("Only http and https images are loaded");

    const QPointer<ImageLoader> self(this);
    const Options options = options_;
    const QString path = diskPath(url);
    auto reading = platform::concurrency::runOffThread([path] {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    });
    QByteArray bytes = co_await reading;
    const bool fromDisk = !bytes.isEmpty();
    if (!fromDisk) {
        platform::net::HttpRequest request;
        request.url = url;
        request.timeout = options.timeout;
        request.maxBodyBytes = options.maxBytes;
        const platform::net::HttpClient client;
        QCoro::Task<platform::net::HttpResponse> sending = client.send(request);
        platform::net::HttpResponse response = co_await sending;
        if (!response.isSuccess())
            throw ImageLoadError(QStringLiteral("Image request failed with status %1 for %2")
                                     .arg(response.status)
                                     .arg(platform::net::redactedUrl(url))
                                     .toStdString());
        bytes = response.body;
    }
    auto decoding = platform::concurrency::runOffThread([bytes, maxPixelSize] { return decode(bytes, maxPixelSize); });
    QImage image = co_await decoding;
    if (image.isNull())
        throw ImageLoadError("The image could not be decoded");
    if (!fromDisk) {
        // Written off the GUI thread; a failed write only costs a download next time.
        auto written = platform::concurrency::runOffThread([path, bytes] {
            QDir().mkpath(QFileInfo(path).path());
            QFile::setPermissions(QFileInfo(path).path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            QSaveFile file(path);
            if (file.open(QIODevice::WriteOnly)) {
                file.write(bytes);
                if (file.commit())
                    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            }
        });
        Q_UNUSED(written);
    }
    if (self)
        memory_.insert(memoryKey, new QImage(image), std::max<qsizetype>(1, image.sizeInBytes() / 1024));
    co_return image;
}

} // namespace ui
