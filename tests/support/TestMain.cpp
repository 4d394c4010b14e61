// One main for every test binary: a QApplication on the offscreen platform, so core tests,
// coroutine tests and widget tests all find the event loop they expect.
#include <QApplication>
#include <gtest/gtest.h>

#include <clocale>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The video tests ask for a display; without one they start offscreen, where they skip.
    if (qgetenv("QT_QPA_PLATFORM") == "xcb")
        qputenv("QT_QPA_PLATFORM", "xcb;offscreen");
    testing::InitGoogleTest(&argc, argv);
    // Video surfaces share textures with the player's own render context, as in the application.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    return RUN_ALL_TESTS();
}
