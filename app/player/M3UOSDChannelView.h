#pragma once

#include <QWidget>

#include <memory>

namespace M3U {
class PlaylistInfo;
}
namespace orvane {
class PlaybackInfo;
class PlayctrlInfo;
} // namespace orvane
namespace pellix {
class PellixView;
}
namespace platform::sql {
class DatabasePool;
}
namespace ui {
class ImageLoader;
}

class M3UChannelLabel;

// The channel player's bottom strip: the playing channel's label and, for a seekable stream, the
// position slider, which seeks once, where it is released. It covers the overlay it is given but
// takes the pointer only over what it shows, so the picture around it keeps its clicks. The
// label keeps its place, invisible, while the channel list is open.
class M3UOSDChannelView : public QWidget {
    Q_OBJECT
public:
    static constexpr int horizontalPadding = 12;
    static constexpr int verticalPadding = 18;

    M3UOSDChannelView(M3U::PlaylistInfo& playlistInfo, orvane::PlaybackInfo& playbackInfo,
                      orvane::PlayctrlInfo& playctrlInfo, std::shared_ptr<platform::sql::DatabasePool> guideDatabase,
                      ui::ImageLoader* imageLoader = nullptr, QWidget* parent = nullptr);

    // None without a current channel.
    M3UChannelLabel* label() const { return label_; }
    pellix::PellixView* slider() const { return slider_; }
    bool showsSlider() const;
    // Fades what the strip shows. Each part fades by itself: the strip is masked to its parts,
    // and an effect on a masked widget draws it at the mask's corner instead of in place.
    void setOpacity(qreal opacity);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void syncChannel();
    void syncVisibility();
    void updateMask();

    M3U::PlaylistInfo& playlistInfo_;
    orvane::PlaybackInfo& playbackInfo_;
    orvane::PlayctrlInfo& playctrlInfo_;
    std::shared_ptr<platform::sql::DatabasePool> guideDatabase_;
    ui::ImageLoader* imageLoader_;
    QWidget* labelRow_;
    M3UChannelLabel* label_ = nullptr;
    pellix::PellixView* slider_;
};
