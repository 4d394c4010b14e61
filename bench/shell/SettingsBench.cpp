// What a settings page costs each time it is drawn anew (a change of appearance or accent, or a
// choice on a short page): the language page lists every language of the table (483 rows), the
// list and the appearance page a dozen; a choice on the language page only moves its checkmark.
// And what a tap on "Audio" costs until the language page has painted its rows.
#include "app/shell/settings/AppearanceDestination.h"
#include "app/shell/settings/BCP47View.h"
#include "app/shell/settings/LanguageRowsView.h"
#include "app/shell/settings/SettingsView.h"

#include "Orvane/util/LanguageTables.h"
#include "platform/settings/SettingsKeys.h"
#include "platform/ui/core/Window.h"
#include "platform/ui/navigation/NavigationController.h"
#include "tests/support/TempHome.h"

#include <QApplication>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <clocale>

namespace {

template <typename MakePage>
void rebuild(benchmark::State& state, MakePage make)
{
    testsupport::TempHome home;
    auto* page = make();
    ui::Window window(page);
    window.resize(600, 760);
    window.show();
    page->loadViewIfNeeded();
    for (auto _ : state) {
        page->rebuild();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the old list goes, as it would
    }
    state.counters["rows"] = [&] {
        if (auto* languages = qobject_cast<shell::BCP47View*>(page); languages && languages->rows())
            return languages->rows()->rowCount(); // drawn by one widget
        int rows = 0;
        for (ui::FormSection* section : page->form()->sections())
            rows += section->rowCount();
        return rows;
    }();
}

void LanguagePageRebuild(benchmark::State& state)
{
    rebuild(state, [] { return new shell::BCP47View(QStringLiteral("Audio"), platform::settings::keys::globalMPVTrackSelectionAlang); });
}
BENCHMARK(LanguagePageRebuild)->Unit(benchmark::kMillisecond);

// A tap on a language: the choice is stored and the checkmark moves, the list stays.
void LanguagePageChoice(benchmark::State& state)
{
    testsupport::TempHome home;
    auto* page = new shell::BCP47View(QStringLiteral("Audio"), platform::settings::keys::globalMPVTrackSelectionAlang);
    ui::Window window(page);
    window.resize(600, 760);
    window.show();
    page->loadViewIfNeeded();
    const auto& languages = orvane::BCP47Helper::languages();
    size_t next = 0;
    for (auto _ : state) {
        page->choose(languages[next].code);
        next = (next + 97) % languages.size();
    }
}
BENCHMARK(LanguagePageChoice)->Unit(benchmark::kMillisecond);

// Set when a paint reaches the page or anything inside it: the frame that shows the page.
class FirstPaint : public QObject {
public:
    QWidget* page = nullptr;
    bool painted = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && page && !painted)
            if (auto* widget = qobject_cast<QWidget*>(watched); widget && (widget == page || page->isAncestorOf(widget)))
                painted = true;
        return false;
    }
};

// The page pushed (without the slide) until its first frame is painted: build, lay out, paint.
void LanguagePagePush(benchmark::State& state)
{
    testsupport::TempHome home;
    auto* navigation = new ui::NavigationController(new ui::ViewController);
    ui::Window window(navigation);
    window.resize(600, 760);
    window.show();
    QCoreApplication::processEvents();
    FirstPaint watch;
    qApp->installEventFilter(&watch);
    for (auto _ : state) {
        auto* page = new shell::BCP47View(QStringLiteral("Audio"), platform::settings::keys::globalMPVTrackSelectionAlang);
        watch.page = page;
        watch.painted = false;
        navigation->pushViewController(page, false);
        QElapsedTimer cap;
        cap.start();
        while (!watch.painted && cap.elapsed() < 10000)
            QCoreApplication::processEvents();
        if (!watch.painted)
            state.SkipWithError("the page never painted");
        state.PauseTiming();
        watch.page = nullptr;
        navigation->popViewController(false);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    qApp->removeEventFilter(&watch);
}
BENCHMARK(LanguagePagePush)->Unit(benchmark::kMillisecond);

void SettingsListRebuild(benchmark::State& state)
{
    rebuild(state, [] { return new shell::SettingsListView({}); });
}
BENCHMARK(SettingsListRebuild)->Unit(benchmark::kMillisecond);

void AppearancePageRebuild(benchmark::State& state)
{
    rebuild(state, [] { return new shell::AppearanceDestination; });
}
BENCHMARK(AppearancePageRebuild)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
