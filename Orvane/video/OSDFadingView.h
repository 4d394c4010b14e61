#pragma once

#include <QWidget>

namespace orvane {

// A piece of the on-screen display that fades: its own opacity times its layer's. At opacity 0,
// or while absent, it is hidden, so it paints nothing and takes no pointer events, and the
// picture under it gets the click.
class OSDFadingView : public QWidget {
    Q_OBJECT
    Q_PROPERTY(qreal opacity READ opacity WRITE setOpacity)
public:
    explicit OSDFadingView(QWidget* parent = nullptr);

    qreal opacity() const { return opacity_; }
    void setOpacity(qreal opacity);
    // Animated along `curve` (at once while animations are off).
    void fadeTo(qreal opacity, int durationMs, bool spring);
    qreal targetOpacity() const { return targetOpacity_; }
    qreal layerOpacity() const { return layerOpacity_; }
    void setLayerOpacity(qreal opacity);
    qreal effectiveOpacity() const { return opacity_ * layerOpacity_; }

    bool isPresent() const { return present_; }
    void setPresent(bool present);

private:
    void applyVisibility();
    qreal opacity_ = 1;
    qreal targetOpacity_ = 1;
    qreal layerOpacity_ = 1;
    bool present_ = true;
};

} // namespace orvane
