#pragma once

#include "Orvane/video/OSDFadingView.h"

namespace orvane {

// The text of a failed playback on a dark panel: wrapped within 280 wide, cut at 200 high.
class PlaybackFailedView : public OSDFadingView {
    Q_OBJECT
public:
    static constexpr int maximumWidth = 280;
    static constexpr int maximumHeight = 200;
    static constexpr int horizontalPadding = 12;
    static constexpr int verticalPadding = 8;

    explicit PlaybackFailedView(QWidget* parent = nullptr);

    QString text() const { return text_; }
    void setText(const QString& text);
    QSize sizeHint() const override { return panelSize_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    QSize panelSize_;
};

} // namespace orvane
