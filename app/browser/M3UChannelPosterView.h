#pragma once

#include "app/model/M3UChannel.h"

#include "platform/concurrency/LatestRequest.h"
#include "platform/ui/drawing/CachedPaint.h"

#include <QImage>
#include <QPixmap>
#include <QUrl>
#include <QWidget>

#include <optional>

namespace ui {
class ImageLoader;
class SpinnerView;
}

// A channel in a 16:9 rounded box: its thumbnail letterboxed on black when there is one, else its
// logo over a blurred, darkened copy of itself (a dark gradient and the title's longest word while
// there is no logo). A dim overlay with a spinner while a probe of the channel runs. A thin light
// border in dark appearance, a soft shadow in light. Reconfigured for each channel it shows.
class M3UChannelPosterView : public QWidget {
    Q_OBJECT
public:
    explicit M3UChannelPosterView(QWidget* parent = nullptr, ui::ImageLoader* loader = nullptr);

    void setContent(bool process, const M3U::Channel& channel, const std::optional<QUrl>& thumbnailURL);
    bool process() const { return process_; }
    const std::optional<QUrl>& thumbnailURL() const { return thumbnailURL_; }
    // The logo's address from "tvg-logo"; none when missing or no http(s) URL.
    const std::optional<QUrl>& logoURL() const { return logoURL_; }
    bool hasThumbnailImage() const { return !thumbnail_.isNull(); }
    bool hasLogoImage() const { return !logo_.isNull(); }

    // The title's longest word (split at single spaces; the first of equals).
    static QString placeholderTitle(const QString& title);

    // Around the box, for its shadow.
    static constexpr int shadowMargin = 3;
    static constexpr qreal cornerRadius = 8;
    QRectF boxRect() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

signals:
    // A thumbnail or logo finished loading (or failing).
    void imageSettled();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void loadThumbnail();
    void loadLogo();
    // Drops the kept picture: the next paint draws the poster again.
    void changed();
    void paintPoster(QPainter& painter) const;
    void paintThumbnail(QPainter& painter, const QRectF& box) const;
    void paintLogo(QPainter& painter, const QRectF& box) const;
    static QImage backdrop(const QImage& logo);

    ui::ImageLoader* loader_;
    ui::SpinnerView* spinner_;
    bool process_ = false;
    QString title_;
    std::optional<QUrl> thumbnailURL_;
    std::optional<QUrl> logoURL_;
    QImage thumbnail_;
    QImage logo_;
    QImage backdrop_;
    // The poster as last drawn, kept until something it shows changes: a scroll frame or a repaint
    // of the grid only copies it.
    ui::CachedPaint rendered_;
    using Ticket = platform::concurrency::LatestRequest::TargetTicket<M3UChannelPosterView>;
    platform::concurrency::LatestRequest thumbnailRequest_;
    platform::concurrency::LatestRequest logoRequest_;
};
