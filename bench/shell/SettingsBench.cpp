// What a settings page costs each time it is drawn anew (a change of appearance or accent, or a
// choice on a short page): the language page lists every language of the table (483 rows), the
// list and the appearance page a dozen; a choice on the language page only moves its checkmark.
#include "app/shell/settings/AppearanceDestination.h"
#include "app/shell/settings/BCP47View.h"
#include "app/shell/settings/SettingsView.h"

#include "Orvane/util/LanguageTables.h"
#include "platform/settings/SettingsKeys.h"
#include "platform/ui/core/Window.h"
#include "tests/support/TempHome.h"

#include <QApplication>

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
