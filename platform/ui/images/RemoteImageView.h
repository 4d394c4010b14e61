#pragma once

#include "platform/concurrency/LatestRequest.h"
#include "platform/ui/drawing/ShadowPainter.h"

#include <QImage>
#include <QMovie>
#include <QUrl>
#include <QWidget>

#include <optional>

namespace ui {

class ImageLoader;

// An image from a URL (or a file the user picked) with a placeholder until it arrives (or when it
// fails). Filling or fitting its frame, with rounded corners when asked; an animated picture
// plays when asked. A newer URL drops the answer of an older one.
class RemoteImageView : public QWidget {
    Q_OBJECT
public:
    enum class ContentMode { AspectFill, AspectFit };

    explicit RemoteImageView(QWidget* parent = nullptr, ImageLoader* loader = nullptr);

    void setUrl(const QUrl& url);
    QUrl url() const { return url_; }
    // A local file the user chose; an address from data goes through setUrl (web addresses only).
    void setLocalFile(const QString& path);
    QString localFile() const { return localFile_; }
    // Plays an animated picture (GIF, animated WebP) once it has arrived; a still one just shows.
    void setAnimates(bool animates);
    bool isAnimating() const;
    // Reads the picture again from disk (a file rewritten in place, a refreshed cache entry).
    void reloadFromDisk();
    void setPlaceholder(const QImage& image) { placeholder_ = image; update(); }
    // A symbol drawn on a soft fill as placeholder.
    void setPlaceholderSymbol(const QString& symbolName) { placeholderSymbol_ = symbolName; update(); }
    void setContentMode(ContentMode mode) { mode_ = mode; update(); }
    void setCornerRadius(qreal radius) { radius_ = radius; update(); }
    // A drop shadow of the loaded picture's own outline, under it (the view leaves room for it).
    void setImageShadow(std::optional<ShadowPainter::Shadow> shadow) { shadow_ = std::move(shadow); update(); }
    bool hasImage() const { return !image_.isNull(); }
    QImage image() const { return image_; }

signals:
    void loaded();
    void failed();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void start();
    void display(const QImage& image);
    void startMovie();
    QString moviePath() const;
    ImageLoader* loader_;
    QUrl url_;
    QImage image_;
    QImage placeholder_;
    QString placeholderSymbol_;
    ContentMode mode_ = ContentMode::AspectFill;
    qreal radius_ = 0;
    std::optional<ShadowPainter::Shadow> shadow_;
    platform::concurrency::LatestRequest latest_;
    QString localFile_;
    bool animates_ = false;
    QMovie* movie_ = nullptr;
};

} // namespace ui
