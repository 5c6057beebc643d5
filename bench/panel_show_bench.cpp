// Time from FloatingPanelController::show to the panel window being mapped on the X
// server (seen as MapNotify by another client). Budget: 30 ms.

#include "DesktopBench.hpp"
#include "app/App/FloatingPanelController.hpp"
#include "platform/x11/X11PanelWindowing.hpp"
#include "platform/x11/X11Screens.hpp"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <benchmark/benchmark.h>
#include <chrono>

#include <X11/Xlib.h>

namespace {

// Shows and dismisses one panel 60 times, timing each show on a steady clock until a second X
// connection sees the panel's window mapped. The benchmark leaves its samples in the globals
// below, and main prints their median once the run has ended. Each round waits for the unmap
// before the next show, so every map event belongs to the show being timed.
constexpr double budgetMs = 30.0;
std::vector<double> samplesMs;
// Kept out of samplesMs so that the one-off cost of creating the panel does not shift the median.
double firstShowMs = 0;

// Reads the other client's events while our event loop runs, until `type` arrives for
// `window`; false on time-out.
bool waitForEvent(Display* other, Window window, int type, int timeoutMs = 3000)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timeoutMs) {
        // XNextEvent blocks on an empty queue, so it is called only while XPending reports
        // something; otherwise the time-out could not fire and the panel's own event loop would
        // stall.
        while (XPending(other) > 0) {
            XEvent event;
            XNextEvent(other, &event);
            // Each event type keeps its window in a different member of the union; any other type
            // gives 0, which matches no real window.
            const Window subject = event.type == MapNotify ? event.xmap.window
                : event.type == UnmapNotify                ? event.xunmap.window
                                                           : 0;
            if (event.type == type && subject == window) {
                return true;
            }
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    return false;
}

void BM_PanelShowToMapped(benchmark::State& state)
{
    qm::X11Screens screens;
    qm::X11PanelWindowing windowing;
    const qm::FloatingPanelConfiguration palette{qm::GlassBackground::Material::hudWindow,
                                                 qm::GlassBackground::BlendingMode::behindWindow,
                                                 16,
                                                 true,
                                                 true,
                                                 true,
                                                 true};
    qm::FloatingPanelController controller(palette, screens, windowing);
    controller.setContent(std::make_unique<QLineEdit>());

    Display* other = XOpenDisplay(nullptr);
    // Top-level override-redirect windows are children of the root: their map and unmap
    // events reach whoever watches the root's substructure.
    XSelectInput(other, DefaultRootWindow(other), SubstructureNotifyMask);
    // Waits until the server has taken the selection above, or the first show could map before
    // anyone is watching.
    XSync(other, False);

    bool first = true;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        controller.showCentered({620, 420}, 0.6);
        // Read after the show, since the first show creates the panel.
        const auto window = static_cast<Window>(controller.panel()->winId());
        if (!waitForEvent(other, window, MapNotify)) {
            state.SkipWithError("the panel was never mapped");
            break;
        }
        const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
        // The benchmark library expects seconds: 12 ms is handed over as 0.012.
        state.SetIterationTime(elapsed.count() / 1000.0);
        if (first) {
            firstShowMs = elapsed.count(); // includes creating the panel
            first = false;
        } else {
            samplesMs.push_back(elapsed.count());
        }
        // Outside the measured time, which was already reported above.
        controller.dismiss();
        if (!waitForEvent(other, window, UnmapNotify)) {
            state.SkipWithError("the panel was never unmapped");
            break;
        }
    }
    // Both early breaks land here too, so the connection is closed on failure as well.
    XCloseDisplay(other);
    state.counters["median_ms"] = qm::bench::median(samplesMs);
    state.counters["first_show_ms"] = firstShowMs;
    state.counters["budget_ms"] = budgetMs;
}
// With 60 iterations, one fills firstShowMs and 59 go to samplesMs.
BENCHMARK(BM_PanelShowToMapped)->UseManualTime()->Iterations(60)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    qm::bench::ensureDesktop(argc, argv, __FILE__);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("panel show to mapped: budget: <= %.1f ms, median: %.3f ms (first show with creation: %.3f ms)\n",
                budgetMs, qm::bench::median(samplesMs), firstShowMs);
    return 0;
}
