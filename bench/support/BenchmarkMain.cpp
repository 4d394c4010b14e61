#include "bench/support/BenchmarkMain.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <clocale>

namespace bench {
namespace {

// Qt adopts the environment's locale; the engine and the printed figures want C numbers, so
// callers reset LC_NUMERIC after building their application.
int runBenchmarks(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace

QString scratchHome()
{
    static QTemporaryDir home;
    static const bool pointed = [] {
        for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME"})
            qputenv(name, (home.path() + QLatin1Char('/') + QLatin1String(name)).toUtf8());
        return true;
    }();
    Q_UNUSED(pointed);
    return home.path();
}

int runWithWidgets(int argc, char** argv, Display display)
{
    if (display == Display::offscreenUnlessNamed && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (display == Display::asLaunchedWithSharedGL)
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    return runBenchmarks(argc, argv);
}

int runWithoutWidgets(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    return runBenchmarks(argc, argv);
}

} // namespace bench
