#pragma once

#include "app/indexing/M3UIndexingThumbInfo.h"
#include "app/model/M3UChannel.h"
#include "app/model/M3UPlaylist.h"

#include "platform/concurrency/LatestRequest.h"

#include <QColor>
#include <QPointer>
#include <QSet>
#include <QUrl>
#include <QWidget>

#include <memory>
#include <optional>

class M3UChannelPosterView;
class M3UIndexingStore;
class M3UChannelFooter;

namespace ui {
class ImageLoader;
}
namespace platform::sql {
class DatabasePool;
}

// The channel tile of the channel collection: the poster above a footer with the title, the number,
// the probe's indicator, the programme on now and a star for favourites. One widget serves item
// after item (configure); it follows the playlist's thumbnail store and repaints only for changes
// that concern its own links.
class M3UChannelGridItem : public QWidget {
    Q_OBJECT
public:
    explicit M3UChannelGridItem(M3UIndexingStore* store, QWidget* parent = nullptr, ui::ImageLoader* loader = nullptr);
    ~M3UChannelGridItem() override;

    void configure(const M3U::Channel& channel, const M3U::Playlist& playlist);
    const M3U::Channel& channel() const { return channel_; }

    M3UChannelPosterView& poster() const { return *poster_; }
    bool showsThumbStatus() const;
    const std::optional<M3UIndexingThumbInfo>& thumbInfo() const;
    // "No Program" until the guide names the programme on now.
    QString programText() const;
    // Reads the programme on now again (the guide changed); the line keeps what it shows until
    // the answer.
    void refreshProgram();
    // The guide database the programme line reads (the shared one when none is set).
    void setGuideDatabase(std::shared_ptr<platform::sql::DatabasePool> database);

    // The footer's pieces, as it shows them.
    static QString numberText(int index);
    // The indicator's fill; none draws the dotted outline.
    static std::optional<QColor> thumbStatusColor(const std::optional<M3UIndexingThumbInfo>& info);
    static bool showsStar(int pIndex) { return pIndex >= 1; }
    // The programme as the footer sets it in `lines` lines of `width`: whole when it fits, else
    // cut short with "…" at the end of the last line.
    static QString programLines(const QString& program, const QFont& font, qreal width, int lines);

signals:
    // The guide lookup of the current channel answered (with or without a programme).
    void programLookedUp();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh(bool reloadPicture);
    // One of this tile's links is being probed now.
    bool isProbing() const;
    void onIndexingMapChanged(const QStringList& keys);
    void lookUpProgram();

    QPointer<M3UIndexingStore> store_;
    M3UChannelPosterView* poster_;
    M3UChannelFooter* footer_;
    M3U::Channel channel_;
    bool showThumbnail_ = true;
    QList<QUrl> links_;
    QSet<QString> linkKeys_;
    bool process_ = false;
    std::optional<QUrl> thumbnailURL_;
    platform::concurrency::LatestRequest lookupRequest_;
    std::shared_ptr<platform::sql::DatabasePool> guideDatabase_;
};
