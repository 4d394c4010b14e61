#pragma once

#include "app/storage/database/M3URecent.h"

#include <QDateTime>
#include <QWidget>

#include <optional>

class M3UChannelPosterView;
namespace ui {
class ImageLoader;
}

// A tile of the play history and of the recently deleted channels: the channel's poster over its
// title, the playlist with the channel's number and, in the history, how long ago it played. The
// texts share 60 points under the poster; the title takes what the other lines leave, at most
// `titleLines` lines (0: no limit of its own), the last one elided.
class RecentGridItem : public QWidget {
    Q_OBJECT
public:
    struct Options {
        int titleLines = 0;
        // Shows the play time told relative to this moment; none shows no time.
        std::optional<QDateTime> now;
    };

    RecentGridItem(const M3U::Recent& recent, Options options, ui::ImageLoader* loader, QWidget* parent = nullptr);

    M3UChannelPosterView& poster() const { return *poster_; }
    // The lines as shown, title first; the title unelided.
    QStringList texts() const;

    // The thumbnail of the channel's first link; none without one.
    static std::optional<QUrl> thumbnailURL(const M3U::Recent& recent);
    // "<playlist title>" and "#<index + 1>".
    static QPair<QString, QString> playlistLine(const M3U::Recent& recent);

    static constexpr qreal spacing = 3;
    static constexpr qreal textHeight = 60;

private:
    M3UChannelPosterView* poster_;
    QStringList texts_;
};
