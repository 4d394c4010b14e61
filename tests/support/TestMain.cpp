// One main for every test binary: a QApplication on the offscreen platform, so core tests,
// coroutine tests and widget tests all find the event loop they expect.
#include <QApplication>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <chrono>
#include <clocale>
#include <cstdio>
#include <thread>

namespace {

// A loaded machine can refuse a client for a moment; a video test that quietly fell back to
// offscreen would skip where it should have run, so the display gets a few seconds to answer.
bool displayAnswers()
{
    using namespace std::chrono_literals;
    for (int attempt = 0; attempt < 40; ++attempt) {
        xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
        const bool connected = xcb_connection_has_error(connection) == 0;
        xcb_disconnect(connection);
        if (connected)
            return true;
        std::this_thread::sleep_for(250ms);
    }
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The video tests ask for a display; without one they start offscreen, where they skip.
    if (qgetenv("QT_QPA_PLATFORM") == "xcb") {
        if (qEnvironmentVariableIsEmpty("DISPLAY")) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        } else if (!displayAnswers()) {
            std::fprintf(stderr, "The display %s does not answer: the video cases skip.\n",
                         qgetenv("DISPLAY").constData());
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
    }
    testing::InitGoogleTest(&argc, argv);
    // Video surfaces share textures with the player's own render context, as in the application.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    return RUN_ALL_TESTS();
}
