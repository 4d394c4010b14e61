#pragma once

#include "Orvane/video/OSDFadingView.h"

namespace ui {
class SpinnerView;
}

namespace orvane {

class BufferingIndicator;
class PlaybackInfo;

// The player's own start-up and buffering status: a spinner disc while the playback starts, and
// the buffering panel whenever the cache holds playback (during start-up too).
class PlaybackInfoView : public OSDFadingView {
    Q_OBJECT
public:
    static constexpr int discSide = 32;
    static constexpr int panelPadding = 10;

    explicit PlaybackInfoView(PlaybackInfo& playbackInfo, QWidget* parent = nullptr);

    bool showsBufferingPanel() const;
    // 1 while starting; otherwise only while the cache holds playback.
    qreal stateOpacity() const;
    QSize sizeHint() const override;
    void refresh();
    BufferingIndicator* bufferingIndicator() const { return indicator_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    PlaybackInfo& playbackInfo_;
    BufferingIndicator* indicator_;
    ui::SpinnerView* spinner_;
};

} // namespace orvane
