/*
 * Checks the Castra object that the whole process shares: it is one instance on the GUI thread
 * even when a worker asks for it, and its two playctrl signals fall on either side of the change.
 */
#include "Castra/Castra.h"

#include <QThread>
#include <gtest/gtest.h>

#include <future>

TEST(CastraShared, OneInstanceOnTheGuiThreadWhoeverAsksFirst)
{
    // get() blocks without running events, so shared() has to answer a worker without help from
    // this thread's event loop.
    Castra* fromWorker = std::async(std::launch::async, [] { return &Castra::shared(); }).get();
    EXPECT_EQ(fromWorker, &Castra::shared());
    EXPECT_EQ(Castra::shared().thread(), QThread::currentThread());
}

TEST(CastraShared, PlayctrlObserversHearBeforeAndAfterTheChange)
{
    Castra& castra = Castra::shared();
    // The shared object outlives each test, so the value is cleared here and again at the end.
    castra.setPlayctrl(std::nullopt);
    const CastraPlayback playback{CastraPlaylist{"Home", QUrl("http://l/")}, CastraChannel{"News", "http://tv/1", {}, {}, {}}};
    QStringList heard;
    auto before = QObject::connect(&castra, &Castra::playctrlWillChange, [&] {
        heard << (castra.playctrl() ? "before: set" : "before: none");
    });
    auto after = QObject::connect(&castra, &Castra::playctrlChanged, [&] {
        heard << (castra.playctrl() ? "after: set" : "after: none");
    });
    castra.setPlayctrl(playback);
    QObject::disconnect(before);
    QObject::disconnect(after);
    EXPECT_EQ(heard, (QStringList{"before: none", "after: set"}));
    castra.setPlayctrl(std::nullopt);
}
