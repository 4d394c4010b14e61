#pragma once

#include "app/guide/database/EPGDatabase.h"
#include "app/guidescreens/GuideScreenServices.h"
#include "app/player/PlayerScreenController.h"

#include "platform/ui/core/Window.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/services/OrientationLock.h"
#include "platform/ui/theme/Animation.h"

#include "tests/Orvane/OrvaneTestSupport.h"
#include "tests/support/MediaFixtures.h"

#include <QFile>

#include <QGuiApplication>

#include <memory>

namespace playertest {

using orvanetest::waitUntil;

// Runs the queued work of the current event-loop turn (the control state's twin, a pop).
inline void nextTurns(int turns = 3)
{
    for (int i = 0; i < turns; ++i)
        QCoreApplication::processEvents();
}

// A window with a navigation stack under a plain first screen, as the browser pushes a player.
class PlayerWindow {
public:
    PlayerWindow() : navigation(new ui::NavigationController(new ui::ViewController)), window(navigation)
    {
        window.resize(960, 540);
        window.show();
    }
    ~PlayerWindow() { ui::OrientationLock::reset(); }

    void push(PlayerScreenController* screen)
    {
        navigation->pushViewController(screen, false);
        navigation->finishTransition();
        nextTurns();
    }
    ui::ViewController* top() const { return navigation->topViewController(); }

    ui::AnimationsDisabled still;
    ui::NavigationController* navigation;
    ui::Window window;
};

// Ten seconds of small MPEG-TS video: long enough that a stream still plays while a test goes on.
inline QString channelStreamFile()
{
    return testsupport::media::make(QStringLiteral("loopback-channel-16x9.ts"),
        {"-f", "lavfi", "-i", "testsrc2=size=320x180:rate=25:duration=10", "-c:v", "libx264", "-preset", "ultrafast",
         "-g", "25", "-pix_fmt", "yuv420p", "-f", "mpegts"});
}
inline std::string channelStream()
{
    QFile file(channelStreamFile());
    file.open(QIODevice::ReadOnly);
    return file.readAll().toStdString();
}

// An empty guide in the temporary home: the channel bar and the guide pane find nothing in it.
inline GuideScreenServices emptyGuide() { return {EPG::openEPGDatabase(), nullptr, nullptr}; }

// Video outputs need a display: the tests run under xvfb-run on the xcb platform.
inline bool hasDisplay() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

} // namespace playertest
