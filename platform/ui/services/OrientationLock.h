#pragma once

#include <QObject>

namespace ui {

// The orientations the application allows. On a desktop the orientation is the window's mode: a
// mask without portrait (the player's landscape) shows the key window full screen, and a mask
// with portrait puts back the window it had.
class OrientationLock : public QObject {
    Q_OBJECT
public:
    // The platform's mask bits.
    enum Mask : int {
        Portrait = 2,
        PortraitUpsideDown = 4,
        LandscapeRight = 8,
        LandscapeLeft = 16,
        Landscape = LandscapeLeft | LandscapeRight,
    };
    static constexpr int defaultOrientations = Portrait;

    static OrientationLock& shared();

    int supportedOrientations() const { return mask_; }
    // Stores the mask, updates every window, then asks for a rotation attempt; the same mask
    // again runs the steps again.
    void setSupportedOrientations(int mask);
    static void set(int mask) { shared().setSupportedOrientations(mask); }
    static void reset() { shared().setSupportedOrientations(defaultOrientations); }

    static bool isLandscapeOnly(int mask) { return (mask & Landscape) && !(mask & (Portrait | PortraitUpsideDown)); }

signals:
    // One per window updated, then one rotation attempt.
    void geometryUpdateRequested(QWidget* window, int mask);
    void rotationAttempted();

private:
    OrientationLock() = default;
    void requestGeometryUpdate(int mask);
    int mask_ = defaultOrientations;
};

} // namespace ui
