#pragma once

#include <QString>

// What every benchmark executable's main() does: set up the Qt application the measured code
// needs, keep the user's own folders out of reach, and hand over to Google Benchmark.
namespace bench {

enum class Display {
    // Widgets paint offscreen unless QT_QPA_PLATFORM names a platform (software GL under xvfb).
    offscreenUnlessNamed,
    // The platform the process was started with; video benchmarks share one GL context.
    asLaunchedWithSharedGL,
    // The platform the process was started with, as it is.
    asLaunched,
};

// Points HOME and the XDG folders into one temporary folder that lives as long as the process,
// so no real store, cache or keychain is read or written; returns that folder.
QString scratchHome();

// Runs every registered benchmark inside a QApplication (numbers printed in the C locale).
int runWithWidgets(int argc, char** argv, Display display = Display::offscreenUnlessNamed);
// Runs every registered benchmark inside a QCoreApplication.
int runWithoutWidgets(int argc, char** argv);

} // namespace bench
