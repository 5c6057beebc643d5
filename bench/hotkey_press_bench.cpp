// Time from a key press entering the X server (XTest) to the registered shortcut's
// handler running on our main thread. Budget: 5 ms.

#include "DesktopBench.hpp"
#include "app/App/HotkeyManager.hpp"
#include "platform/x11/X11HotkeyService.hpp"

#include <QApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <chrono>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

constexpr double budgetMs = 5.0;
// Filled in the measuring loop and read again in main, so the median printed at the end covers the
// same presses as the counter.
std::vector<double> samplesMs;

void BM_HotkeyPressToHandler(benchmark::State& state)
{
    qm::X11HotkeyService service;
    qm::HotkeyManager manager(service);
    int runs = 0;
    // A result that tests true means the grab failed; returning here leaves no modifier pressed,
    // since the second connection is not open yet.
    if (manager.registerHotkey("module.clipboard", QStringLiteral("⇧⌘V"), [&] { ++runs; })) {
        state.SkipWithError("the shortcut could not be grabbed");
        return;
    }
    Display* other = XOpenDisplay(nullptr);
    const KeyCode v = XKeysymToKeycode(other, XK_v);
    const KeyCode shift = XKeysymToKeycode(other, XK_Shift_L);
    const KeyCode super = XKeysymToKeycode(other, XK_Super_L);
    // Super and Shift stay down for the whole loop, so each round needs only a V press to complete
    // the shortcut.
    XTestFakeKeyEvent(other, super, True, CurrentTime);
    XTestFakeKeyEvent(other, shift, True, CurrentTime);
    XSync(other, False);

    for (auto _ : state) {
        const int before = runs;
        const auto start = std::chrono::steady_clock::now();
        XTestFakeKeyEvent(other, v, True, CurrentTime);
        // A flush sends the press without waiting for the server's reply, which would add a round
        // trip to the measured time.
        XFlush(other);
        // The handler runs from this event loop: with 7 runs before the press, the wait ends at
        // the eighth.
        if (!qm::bench::runEventsUntil([&] { return runs > before; })) {
            state.SkipWithError("the handler never ran");
            break;
        }
        const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
        // Manual time is given in seconds, so 1.5 ms is passed as 0.0015.
        state.SetIterationTime(elapsed.count() / 1000.0);
        samplesMs.push_back(elapsed.count());
        XTestFakeKeyEvent(other, v, False, CurrentTime);
        XSync(other, False);
        // A press in the same millisecond as the release would read as auto-repeat.
        QElapsedTimer gap;
        gap.start();
        qm::bench::runEventsUntil([&] { return gap.elapsed() >= 2; });
    }
    // Held keys are state of the X server, so they are let go before the connection closes.
    XTestFakeKeyEvent(other, shift, False, CurrentTime);
    XTestFakeKeyEvent(other, super, False, CurrentTime);
    XSync(other, False);
    XCloseDisplay(other);
    state.counters["median_ms"] = qm::bench::median(samplesMs);
    state.counters["budget_ms"] = budgetMs;
}
// Manual time keeps the release and the 2 ms gap out of the result.
BENCHMARK(BM_HotkeyPressToHandler)->UseManualTime()->Iterations(300)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    qm::bench::ensureDesktop(argc, argv, __FILE__);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("hot-key press to handler: budget: <= %.1f ms, median: %.3f ms (%zu presses)\n", budgetMs,
                qm::bench::median(samplesMs), samplesMs.size());
    return 0;
}
