#pragma once

#include "app/guidescreens/GuideScreenServices.h"

#include "app/model/M3UChannel.h"
#include "app/model/M3UPlaylist.h"

#include <QAbstractButton>
#include <QList>
#include <QPointer>
#include <QUrl>

#include <optional>

class TVGURLCardLabel;
namespace ui {
class ViewController;
struct Menu;
}

// A guide source's card as a 170 by 80 button (the playlist information screen): a press opens
// the guide of the source as a sheet; in developer mode its context menu offers "Open", the
// source's time grid.
class TVGURLCardButton : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr QSize cardSize{170, 80};

    TVGURLCardButton(std::optional<qint64> index, QUrl tvgURL, QList<M3U::Playlist> playlists,
                     std::optional<QList<M3U::Channel>> channels, GuideScreenServices services, QWidget* parent = nullptr);

    TVGURLCardLabel& label() const { return *label_; }
    // The sheet while it shows: the guide, or the grid.
    ui::ViewController* sheet() const { return sheet_; }
    // The context menu as it opens now (the developer-mode setting is read each time).
    std::optional<ui::Menu> contextMenu() const;
    void openGuide();
    void openGrid();

    QSize sizeHint() const override { return cardSize; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void present(ui::ViewController* controller);

    TVGURLCardLabel* label_;
    QUrl tvgURL_;
    std::optional<QList<M3U::Channel>> channels_;
    GuideScreenServices services_;
    QPointer<ui::ViewController> sheet_;
};
