/*
 * Sets up one overlay in a shown window, joined to playback and control models that the test owns.
 * A test changes a model or sends a click, moves the countdown on by hand, and reads the outcome
 * straight from the widgets, with animations disabled. The adjustment helper is shared by the
 * process, so its levels and badge are reset before the overlay is built.
 */
#pragma once

#include "Orvane/model/PlaybackInfo.h"
#include "Orvane/player/AdjustHelper.h"
#include "Orvane/player/PlayctrlInfo.h"
#include "Orvane/video/OSDView.h"

#include "platform/ui/services/Haptic.h"
#include "platform/ui/theme/Animation.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>

#include <gtest/gtest.h>

namespace osdtest {

struct CountingHaptics : ui::Haptic::Engine {
    CountingHaptics() { ui::Haptic::setEngine(this); }
    ~CountingHaptics() override { ui::Haptic::setEngine(nullptr); }
    void impact(ui::Haptic::Style style) override { light += style == ui::Haptic::Style::Light ? 1 : 0; }
    int light = 0;
};

// One overlay over its own models, in a 960 × 540 window, playing a wide video.
class OSDTest : public ::testing::Test {
protected:
    OSDTest()
    {
        AdjustHelper().setVolume(0.6);
        AdjustHelper().setBrightness(0.5);
        AdjustHelper().setShowSpeedUpHUD(false);
        playback.setVideoSize({1920, 1080});
        playback.setState(orvane::PlaybackState::playing);
        window.resize(960, 540);
        osd = new orvane::OSDView(playback, controls, &window);
        osd->resize(window.size());
        window.show();
    }
    static orvane::AdjustHelper& AdjustHelper() { return orvane::AdjustHelper::shared(); }

    void ticks(int count)
    {
        for (int i = 0; i < count; ++i)
            osd->tick();
    }
    // The full-screen layout, as the pill or a host screen sets it.
    void fullScreen(bool on) { controls.setIsLandsacpe(on); }

    static void click(QWidget* widget, Qt::MouseButton button = Qt::LeftButton, QPoint at = {-1, -1})
    {
        // The point (-1, -1) stands for "no position given" and selects the widget's centre.
        // Events are sent, not posted, so their effects are complete when this returns.
        const QPointF point = at == QPoint(-1, -1) ? QPointF(widget->rect().center()) : QPointF(at);
        QMouseEvent press(QEvent::MouseButtonPress, point, widget->mapToGlobal(point), button, button, Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, point, widget->mapToGlobal(point), button, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &release);
    }

    ui::AnimationsDisabled noMotion;
    CountingHaptics haptics;
    orvane::PlaybackInfo playback;
    orvane::PlayctrlInfo controls;
    // Owns the overlay as its parent. It is declared after the models, so it is destroyed first
    // and the overlay never outlives what it refers to.
    QWidget window;
    orvane::OSDView* osd;
};

} // namespace osdtest
