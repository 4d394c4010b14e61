#pragma once

#include "app/guidescreens/GuideScreenServices.h"

#include "app/model/M3UChannel.h"
#include "app/model/M3UPlaylist.h"

#include <QList>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <optional>

class TVGURLCardLabel;
namespace ui {
class ViewController;
}

// A guide source's card in the channel collection: the face filling its cell; a click gives a
// light haptic and opens the guide of the source as a sheet, paired with the playlist's channels.
class TVGURLCardView : public QWidget {
    Q_OBJECT
public:
    TVGURLCardView(std::optional<qint64> index, QUrl tvgURL, QList<M3U::Playlist> playlists,
                   std::optional<QList<M3U::Channel>> channels, GuideScreenServices services, QWidget* parent = nullptr);

    TVGURLCardLabel& label() const { return *label_; }
    // The guide sheet while it shows.
    ui::ViewController* sheet() const { return sheet_; }
    void openGuide();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    TVGURLCardLabel* label_;
    QUrl tvgURL_;
    std::optional<QList<M3U::Channel>> channels_;
    GuideScreenServices services_;
    QPointer<ui::ViewController> sheet_;
};
