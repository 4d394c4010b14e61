#pragma once

#include "platform/concurrency/LatestRequest.h"

#include <QImage>
#include <QPixmap>
#include <QObject>
#include <QPointF>
#include <QUrl>

#include <optional>

class QPainter;

namespace ui {
class ImageLoader;
}

// The picture of a poster or an episode still and how it is drawn: the image from a web address
// once it arrives, a placeholder with a name until then (and for good when there is no address
// or the load fails); rounded 12 with continuous corners, a faint light border in the dark
// appearance and a soft shadow in the light one. Cells paint it in one pass.
class PosterArtwork : public QObject {
    Q_OBJECT
public:
    enum class Placeholder { Film, Show };
    struct Shadow {
        qreal radius;
        QPointF offset;
    };
    static constexpr qreal cornerRadius = 12;

    PosterArtwork(Placeholder placeholder, Shadow shadow, QObject* parent = nullptr);

    // `imageText` is the picture field as sent; only http(s) addresses load. `loader` null takes
    // the shared one; `pixels` is the size to load at.
    void show(const QString& name, const std::optional<QString>& imageText, QSize pixels, ui::ImageLoader* loader = nullptr);
    void reset();
    void paint(QPainter& painter, const QRectF& frame, qreal devicePixelRatio);

    QString name() const { return name_; }
    std::optional<QUrl> url() const { return url_; }
    bool hasImage() const { return !image_.isNull(); }

signals:
    // The picture arrived: the owner repaints.
    void changed();

private:
    QImage placeholderImage(QSize size, qreal ratio);

    Placeholder kind_;
    Shadow shadow_;
    QString name_;
    std::optional<QUrl> url_;
    QImage image_;
    QImage placeholder_;
    QPixmap face_;
    bool faceDark_ = false;
    bool faceHasImage_ = false;
    platform::concurrency::LatestRequest request_;
};

// The web address a portal's picture text stands for: http or https with a host, else none.
std::optional<QUrl> webImageURL(const std::optional<QString>& text);
