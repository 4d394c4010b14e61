#pragma once

#include <QMargins>
#include <QWidget>

namespace orvane {
class MOVPlaylistInfo;
class PlaybackInfo;
class PlayctrlInfo;
} // namespace orvane
namespace pellix {
class PellixView;
}
namespace ui {
class ImageLoader;
}

class MOVVideoInfoLabel;

// The film player's bottom bar: the playing film's label at the leading side and, for a
// seekable film, the position slider, which seeks once, where it is released. It covers the
// overlay it is given but takes the pointer only over what it shows. The label keeps its place,
// invisible, while the film list is open. Only the leading and trailing insets are used.
class MOVOSDVideoInfoView : public QWidget {
    Q_OBJECT
public:
    static constexpr int horizontalPadding = 12;
    static constexpr int verticalPadding = 18;

    MOVOSDVideoInfoView(orvane::MOVPlaylistInfo& playlistInfo, orvane::PlaybackInfo& playbackInfo,
                        orvane::PlayctrlInfo& playctrlInfo, QMargins safeAreaInsets = {},
                        ui::ImageLoader* imageLoader = nullptr, QWidget* parent = nullptr);
    // The film player view's form: no insets on a desktop, the shared image loader.
    MOVOSDVideoInfoView(orvane::MOVPlaylistInfo& playlistInfo, orvane::PlaybackInfo* playbackInfo,
                        orvane::PlayctrlInfo* playctrlInfo, QWidget* parent)
        : MOVOSDVideoInfoView(playlistInfo, *playbackInfo, *playctrlInfo, {}, nullptr, parent)
    {
    }

    // None without a current film.
    MOVVideoInfoLabel* label() const { return label_; }
    pellix::PellixView* slider() const { return slider_; }
    bool showsSlider() const;
    // False while the label is transparent in its place (the film list is open) or absent.
    bool showsLabel() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void syncMov();
    void syncVisibility();
    void updateMask();
    int contentWidth() const;

    orvane::MOVPlaylistInfo& playlistInfo_;
    orvane::PlaybackInfo& playbackInfo_;
    orvane::PlayctrlInfo& playctrlInfo_;
    QMargins safeAreaInsets_;
    ui::ImageLoader* imageLoader_;
    QWidget* labelRow_;
    MOVVideoInfoLabel* label_ = nullptr;
    pellix::PellixView* slider_;
};
