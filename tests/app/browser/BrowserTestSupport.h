#pragma once

#include "app/indexing/M3UIndexingStore.h"

#include "tests/Orvane/OrvaneTestSupport.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TempHome.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QPainter>

#include <memory>

namespace browsertest {

inline M3U::Channel channel(int index, const QString& title, const QString& urlString, M3U::TextMap attributes = {}, int pIndex = 0)
{
    M3U::Channel made;
    made.id = index + 1;
    made.index = index;
    made.title = title;
    made.urlString = urlString;
    made.attributes = std::move(attributes);
    made.pIndex = pIndex;
    return made;
}

inline std::string png(QSize size, QColor color)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    QPainter painter(&image);
    painter.setPen(QPen(Qt::white, 6));
    painter.drawEllipse(QRectF(QPointF(0, 0), size).adjusted(size.width() * 0.3, size.height() * 0.2, -size.width() * 0.3, -size.height() * 0.2));
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

// A temporary home, the player's storage, a loopback server and an "m3u" playlist's store.
class BrowserFixture : public testsupport::TempHomeTest {
protected:
    orvanetest::ScopedPlayerStorage storage;
    testsupport::LoopbackServer server;

    M3U::Playlist playlist(bool showThumbnails = true) const
    {
        M3U::Playlist made;
        made.type = M3U::PlaylistType::m3u;
        made.url = server.url("/list.m3u");
        made.configuration.shouldShowChannelThumbnail = showThumbnails;
        return made;
    }

    // A picture as a finished probe leaves it, and its result in the store.
    void thumbnail(M3UIndexingStore& store, const QUrl& link, QColor color, uint64_t loadingTime = 800)
    {
        const QString file = QDir(*store.manager().directoryURL()).filePath(M3UIndexingThumbInfo::key(link) + ".png");
        QFile out(file);
        out.open(QIODevice::WriteOnly);
        out.write(QByteArray::fromStdString(png({240, 135}, color)));
        out.close();
        store.didIndex({link, loadingTime, M3UIndexingScreenshotStatus::success, {1920, 1080}, 25});
    }
};

} // namespace browsertest
