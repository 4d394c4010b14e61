// A drag on the position slider seeks once, to where it was released, while the engine keeps
// pushing its own position.
#include "Orvane/model/PlaybackInfo.h"
#include "Orvane/player/ForwardToPlayctrlInfo.h"
#include "Orvane/player/PlayctrlInfo.h"
#include "Pellix/PellixView.h"

#include "platform/ui/theme/Animation.h"

#include "tests/Pellix/PellixTestSupport.h"

#include <QSignalSpy>
#include <QTimer>

#include <gtest/gtest.h>

using namespace orvane;
using namespace pellix;

TEST(PellixSeek, OneSeekAtTheReleasedFractionWhileTheEnginePushesProgress)
{
    ui::AnimationsDisabled noMotion;
    PlaybackInfo playback;
    PlayctrlInfo controls;
    playback.setVideoProgress(0.2);
    PellixView slider({[&] { return playback.videoProgress(); }, [&](double value) { playback.setVideoProgress(value); }},
                      {0.0, 1.0}, forwardToPlayctrlInfo(playback, controls));
    QObject::connect(&playback, &PlaybackInfo::videoProgressChanged, &slider, &PellixView::refresh);
    slider.resize(400, 24);
    slider.show();

    // The engine's interface poll: the position it plays at, a little further every 0.1 s.
    double enginePosition = 0.2;
    int pushes = 0;
    QTimer engine;
    QObject::connect(&engine, &QTimer::timeout, [&] {
        enginePosition += 0.001;
        ++pushes;
        playback.setVideoProgress(enginePosition);
    });
    engine.start(100);
    QSignalSpy seeks(&controls, &PlayctrlInfo::videoProgressChanged);

    Pellix* control = slider.control();
    auto send = [control](QEvent::Type type, double x, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent event(type, QPointF(x, 12), control->mapToGlobal(QPointF(x, 12)), button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(control, &event);
    };
    send(QEvent::MouseButtonPress, 80, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, 200, Qt::NoButton, Qt::LeftButton); // +0.3
    const double dragged = control->fraction();
    EXPECT_TRUE(QTest::qWaitFor([&] { return pushes >= 3; }, 10000));
    EXPECT_DOUBLE_EQ(control->fraction(), dragged); // the engine's pushes leave the fill alone
    send(QEvent::MouseMove, 240, Qt::NoButton, Qt::LeftButton); // +0.1
    const double released = control->fraction();
    EXPECT_TRUE(QTest::qWaitFor([&] { return pushes >= 5; }, 10000)); // the engine overwrites the bound value
    EXPECT_TRUE(seeks.isEmpty());
    send(QEvent::MouseButtonRelease, 240, Qt::LeftButton, Qt::NoButton);

    ASSERT_EQ(seeks.size(), 1);
    EXPECT_NEAR(seeks.at(0).at(0).toDouble(), released, 1e-6);
    EXPECT_NEAR(controls.videoProgress(), 0.2 + 0.3 + 0.1, 1e-3);
    EXPECT_NEAR(playback.videoProgress(), released, 1e-6);
}
