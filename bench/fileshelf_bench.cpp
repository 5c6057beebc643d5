// The file shelf's own work: the shake detector for one drag event (budget 1 µs), a drop
// of 100 files staged and the panel painted with their rows (budget 100 ms), and the
// preview of a 1 MiB text file read (beside the UI thread) and painted (budget 50 ms).
// Medians of repeated runs, offscreen.
#include "app/App/AppCoordinator.hpp"
#include "app/Modules/FileShelf/FileShelfModuleRuntime.hpp"
#include "app/Modules/FileShelf/FileShelfPanelController.hpp"
#include "app/Modules/FileShelf/FileShelfPreviewWindow.hpp"
#include "app/Modules/FileShelf/FileShelfStore.hpp"
#include "app/Modules/FileShelf/FileShelfWindow.hpp"
#include "app/Modules/FileShelf/MouseShakeDetector.hpp"
#include "core/I18n/LocalizationManager.hpp"
#include "platform/fake/FakeFileDialogs.hpp"
#include "platform/fake/FakePlatform.hpp"
#include "tests/support/ProgramDependencies.hpp"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>

namespace {

// The keys must equal the benchmark function names, which BudgetReporter looks up. The unit is
// "us" or else taken as milliseconds.
const std::map<std::string, std::pair<double, const char*>> budgets = {
    {"BM_ShakeDetectorPerEvent", {1.0, "us"}},
    {"BM_DropOf100FilesStagedAndPainted", {100.0, "ms"}},
    {"BM_PreviewOf1MiBText", {50.0, "ms"}},
};

// Made at the first call and removed with its contents when the program's statics are destroyed,
// after main() has dropped the coordinator.
QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

// One coordinator on the fakes, its runtime folder and files in the temporary folder; gone
// before the application object, as its windows must be.
std::unique_ptr<qm::AppCoordinator>& madeCoordinator()
{
    // Returned as a reference to the pointer itself, so that coordinator() can fill it and main()
    // can empty it.
    static std::unique_ptr<qm::AppCoordinator> made;
    return made;
}

qm::AppCoordinator& coordinator()
{
    std::unique_ptr<qm::AppCoordinator>& made = madeCoordinator();
    if (made) {
        return *made;
    }
    // The environment is set before the coordinator is made, so that whatever it looks up there
    // already points into the temporary folder.
    made = [] {
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder().filePath(QStringLiteral("config"))));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder().path()));
        qm::FakePlatform fake = qm::makeFakePlatform();
        // The screen is set while fake is still whole; its services are moved into the coordinator
        // just below.
        fake.screens->setScreens(
            {qm::ScreenInfo{QStringLiteral("DP-1"), QRectF(0, 0, 1440, 900), QRectF(0, 0, 1440, 900)}});
        return std::make_unique<qm::AppCoordinator>(qm::test::programDependencies(
            folder().filePath(QStringLiteral("Quillmoor")),
            {.fileDialogs = std::make_unique<qm::FakeFileDialogs>(), .platform = std::move(fake.services)}));
    }();
    return *made;
}

qm::FileShelfModuleRuntime& runtime()
{
    // The cast is unchecked: it relies on this module ID belonging to this runtime type.
    return static_cast<qm::FileShelfModuleRuntime&>(coordinator().runtime(qm::ModuleID::fileshelf));
}

void BM_ShakeDetectorPerEvent(benchmark::State& state)
{
    // One detector for all iterations, so each event meets the state left by those before it, as
    // in a long drag.
    qm::MouseShakeDetector detector;
    double now = 1000.0;
    double x = 500;
    int step = 0;
    for (auto _ : state) {
        // Strokes of 30 points back and forth, 8 ms apart: legs, reversals and shakes.
        x += (step++ / 6) % 2 == 0 ? 5.0 : -5.0;
        // In seconds. Steps 0 to 5 take x from 500 to 530, steps 6 to 11 bring it back, so the
        // direction turns every 48 ms.
        now += 0.008;
        benchmark::DoNotOptimize(detector.recordDrag(QPointF(x, 300), now));
    }
}
// The repetitions are what make the library compute a median, the one aggregate that
// BudgetReporter picks out.
BENCHMARK(BM_ShakeDetectorPerEvent)->Repetitions(7)->ReportAggregatesOnly(true);

void BM_DropOf100FilesStagedAndPainted(benchmark::State& state)
{
    const QString files = folder().filePath(QStringLiteral("files"));
    QDir().mkpath(files);
    QList<QUrl> urls;
    for (int i = 0; i < 100; ++i) {
        const QString path = files + QStringLiteral("/document-%1.txt").arg(i);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(QByteArray(1000 + i, 'x'));
        urls << QUrl::fromLocalFile(path);
    }
    qm::FileShelfPanelController& panel = runtime().panelController();
    // Shown before the loop, because Qt's repaint() does nothing on a hidden widget.
    panel.show(false);
    QMimeData drop;
    drop.setUrls(urls);
    for (auto _ : state) {
        // Emptying the shelf and handling the events left over from the last round stay out of the
        // time, and each drop starts from an empty shelf.
        state.PauseTiming();
        runtime().store().clearAll();
        QApplication::processEvents();
        state.ResumeTiming();
        panel.handleDroppedPasteboard(drop);
        // Delivers the pending layout requests now, so the new rows have their places before
        // repaint() draws them at once, without waiting for an event loop.
        QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        panel.panel()->repaint();
    }
    // Looks at the last round only. As the shelf is cleared before each drop, 100 means that one
    // drop staged every file.
    if (runtime().store().items().size() != 100) {
        state.SkipWithError("the drop did not stage 100 files");
    }
}
BENCHMARK(BM_DropOf100FilesStagedAndPainted)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);

void BM_PreviewOf1MiBText(benchmark::State& state)
{
    const QString path = folder().filePath(QStringLiteral("long.txt"));
    {
        // The inner scope closes the file, so its buffered bytes are on disk before the preview
        // reads it.
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        const QByteArray line = "The quick brown fox jumps over the lazy dog; 0123456789 and some more words.\n";
        QByteArray text;
        // Adds whole lines while they fit the preview's limit. With 77 bytes a line and 1,048,576
        // bytes allowed, that is 13,617 lines, 67 bytes short of the limit.
        while (text.size() + line.size() <= qm::FileShelfPreviewWindow::textLimitBytes) {
            text += line;
        }
        file.write(text);
    }
    const qm::LocalizationManager texts(qm::AppLanguage::en);
    qm::FileShelfPreviewWindow preview(false, texts);
    preview.show();
    for (auto _ : state) {
        state.PauseTiming();
        // Takes the file out of the preview, untimed, so that each timed round sets it anew.
        preview.setItems({}, 0);
        QApplication::processEvents();
        state.ResumeTiming();
        preview.setItems({path}, 0);
        // Without this wait the repaint could come before the text has been read, and the time
        // would miss the reading.
        preview.waitForReading();
        QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        preview.repaint();
    }
    if (preview.content() != qm::FileShelfPreviewWindow::Content::text) {
        state.SkipWithError("the text was not shown");
    }
}
BENCHMARK(BM_PreviewOf1MiBText)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);

// Prints the usual console table and collects one budget line per benchmark, to be shown together
// at the end.
class BudgetReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // With repetitions the library also reports aggregates such as mean and deviation; the
            // budgets are for the median.
            if (run.aggregate_name != "median") {
                continue;
            }
            const auto budget = budgets.find(run.run_name.function_name);
            if (budget == budgets.end()) {
                continue;
            }
            const bool micro = std::string(budget->second.second) == "us";
            // Converts from the unit the benchmark ran in to the budget's. The shake detector sets
            // no unit and so reports nanoseconds: 250 ns * 1e6 / 1e9 is 0.25 us.
            const double median = run.GetAdjustedRealTime()
                * benchmark::GetTimeUnitMultiplier(micro ? benchmark::kMicrosecond : benchmark::kMillisecond)
                / benchmark::GetTimeUnitMultiplier(run.time_unit);
            lines_ += budget->first + ": budget: <= " + std::to_string(budget->second.first) + " "
                + budget->second.second + ", median: " + std::to_string(median) + " " + budget->second.second + "\n";
        }
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("%s", lines_.c_str());
    }

private:
    std::string lines_;
};

} // namespace

int main(int argc, char** argv)
{
    // Qt reads this when the application object is constructed, so it has to be set first; no
    // display is needed then.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    BudgetReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // Must happen while app still exists, since widgets may not outlive it. If a filter left the
    // coordinator unmade, the pointer is null and this does nothing.
    madeCoordinator().reset();
    return 0;
}
