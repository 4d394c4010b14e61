#pragma once

#include <QCoroTask>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QUrl>

namespace ui {
class ImageLoader;
}

// The channel list's logos, loaded when a row first paints them: a list of thousands of channels
// asks only for the logos it shows. Each address is asked for once; the list repaints when one
// arrives.
class ChannelLogoCache : public QObject {
    Q_OBJECT
public:
    enum class State { loading, loaded, failed };

    explicit ChannelLogoCache(QSize maxPixelSize, ui::ImageLoader* loader = nullptr, QObject* parent = nullptr);

    // The state of a logo, starting its load on the first ask.
    State state(const QUrl& url);
    QImage image(const QUrl& url) const { return images_.value(url); }

signals:
    void changed(const QUrl& url);

private:
    static QCoro::Task<> load(QPointer<ChannelLogoCache> self, ui::ImageLoader* loader, QUrl url, QSize size);

    QSize maxPixelSize_;
    ui::ImageLoader* loader_;
    QHash<QUrl, State> states_;
    QHash<QUrl, QImage> images_;
};
