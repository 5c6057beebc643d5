// Time from a preset's hot key entering the X server (XTest) to the target window's
// final ConfigureNotify at the preset's frame (seen by another client). The window
// alternates between the left and the right half. Budget: 50 ms.

#include "DesktopBench.hpp"
#include "app/App/TargetAppTracker.hpp"
#include "app/App/WindowTiler.hpp"
#include "app/Modules/Tessel/TesselPresets.hpp"
#include "core/Engines/TesselGridMath.hpp"

#include <QApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstring>

// Xlib last: its macros clash with Qt names.
#include "TesselBench.hpp"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

// Presses two presets' hot keys in turn and times how long a window of another process takes to
// reach the matching half of the screen. A second X connection finds that window by its process
// id, activates it, sends the keys and watches its configure events. Before the loop the tracker
// must have seen the window's application as the last external one, since the tiling acts on a
// remembered target. Each round ends on an exact frame match, and its sample goes into a shared
// vector for main's closing line.
constexpr double budgetMs = 50.0;
std::vector<double> samplesMs;

// Walks the window manager's client list on the root window and returns the first window whose
// _NET_WM_PID equals pid. Empty if the list cannot be read or no window matches, so a caller can
// poll it while the process is still starting.
std::optional<Window> clientOf(Display* d, qint64 pid)
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::optional<Window> found;
    if (XGetWindowProperty(d, DefaultRootWindow(d), XInternAtom(d, "_NET_CLIENT_LIST", False), 0, 1024, False,
                           XA_WINDOW, &type, &format, &count, &after, &data)
            == Success
        && data) {
        for (unsigned long i = 0; i < count && !found; ++i) {
            // Xlib returns 32-bit properties as an array of longs, whatever the width of long,
            // hence the casts to Window and long.
            const Window w = reinterpret_cast<Window*>(data)[i];
            unsigned char* pidData = nullptr;
            unsigned long n = 0;
            // The item count goes into n, not count, because count still bounds the loop.
            if (XGetWindowProperty(d, w, XInternAtom(d, "_NET_WM_PID", False), 0, 1, False, XA_CARDINAL, &type, &format,
                                   &n, &after, &pidData)
                    == Success
                && pidData && n == 1 && reinterpret_cast<long*>(pidData)[0] == pid) {
                found = w;
            }
            // Xlib allocates the buffer, so it is released whether or not the window matched.
            if (pidData) {
                XFree(pidData);
            }
        }
    }
    if (data) {
        XFree(data);
    }
    return found;
}

void BM_PresetHotkeyToFinalConfigure(benchmark::State& state)
{
    qm::bench::TesselRig rig(qm::TesselPresets::curatedDefaultPresets());
    qm::bench::BenchWindow child;
    Display* other = XOpenDisplay(nullptr);
    std::optional<Window> window;
    // The condition stores its find in window, so the result outlives the wait.
    qm::bench::runEventsUntil([&] { return (window = clientOf(other, child.pid())).has_value(); }, 10000);
    if (!window) {
        state.SkipWithError("the test window never appeared");
        return;
    }
    // Active, remembered as the target, and framed.
    XEvent activate{};
    activate.xclient.type = ClientMessage;
    activate.xclient.window = *window;
    activate.xclient.message_type = XInternAtom(other, "_NET_ACTIVE_WINDOW", False);
    activate.xclient.format = 32;
    // Under EWMH a source of 2 marks a request from a pager, made on the user's direct behalf.
    activate.xclient.data.l[0] = 2;
    // Activation requests go to the root window with the substructure masks, which is how the
    // window manager gets to see them.
    XSendEvent(other, DefaultRootWindow(other), False, SubstructureRedirectMask | SubstructureNotifyMask, &activate);
    XSync(other, False);
    rig.runtime().tracker()->startObserving();
    // A hot key pressed before the tracker knows this process would have no such target to move.
    qm::bench::runEventsUntil([&] {
        const auto& last = rig.runtime().tracker()->lastExternalApplication();
        return last && last->process.pid == child.pid();
    });
    // Configure events reach a client only after it asks for them on that window.
    XSelectInput(other, *window, StructureNotifyMask);

    const qm::ScreenInfo screen = rig.coordinator->platform().screens->screens().first();
    const qm::Rect visible = rig.coordinator->windowTiler().bottomLeftVisibleFrame(screen);
    auto x11 = [&](const qm::TesselGridSelection& s) {
        const qm::Rect f = qm::TesselGridMath::targetFrame(s, visible, qm::GridCoordinateOrigin::bottomLeft, 0);
        return rig.coordinator->platform().screens->geometry().toTopLeft(QRectF(f.x, f.y, f.width, f.height)).toRect();
    };
    // On a grid of 6 by 4, column 0 with a span of 3 is the left half and column 3 with the same
    // span is the right half; both take all 4 rows.
    const QRect frames[2] = {x11(qm::TesselGridSelection(0, 0, 3, 4, 6, 4)),
                             x11(qm::TesselGridSelection(3, 0, 3, 4, 6, 4))};
    // The order has to match frames: index 0 is left in both, index 1 right.
    const KeySym keys[2] = {XK_Left, XK_Right};
    const KeyCode control = XKeysymToKeycode(other, XK_Control_L);
    const KeyCode alt = XKeysymToKeycode(other, XK_Alt_L);
    // Control and Alt are held through the whole loop, so a sample covers the arrow key alone. The
    // sync makes sure the server has them before the first arrow.
    XTestFakeKeyEvent(other, control, True, CurrentTime);
    XTestFakeKeyEvent(other, alt, True, CurrentTime);
    XSync(other, False);

    int turn = 0;
    for (auto _ : state) {
        // Each press has to ask for the other half, as a window already in place would have no
        // move to report.
        const int i = turn++ % 2;
        while (XPending(other) > 0) {
            XEvent drained;
            XNextEvent(other, &drained);
        }
        // Looked up before the clock starts, to keep it out of the sample.
        const KeyCode key = XKeysymToKeycode(other, keys[i]);
        const auto start = std::chrono::steady_clock::now();
        XTestFakeKeyEvent(other, key, True, CurrentTime);
        XFlush(other);
        bool arrived = false;
        const bool ok = qm::bench::runEventsUntil([&] {
            while (XPending(other) > 0) {
                XEvent event;
                XNextEvent(other, &event);
                // The event serves only as a signal; the frame itself is read back through
                // outerFrame, so a step that has not yet reached the preset's frame does not end
                // the round.
                if (event.type == ConfigureNotify && qm::bench::outerFrame(other, *window) == frames[i]) {
                    arrived = true;
                }
            }
            return arrived;
        });
        if (!ok) {
            state.SkipWithError("the window never reached the preset's frame");
            break;
        }
        const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
        // Converted to seconds for the library: 12 ms becomes 0.012.
        state.SetIterationTime(elapsed.count() / 1000.0);
        samplesMs.push_back(elapsed.count());
        // The release comes after the sample is taken and so does not count towards it.
        XTestFakeKeyEvent(other, key, False, CurrentTime);
        XSync(other, False);
        QElapsedTimer gap;
        gap.start();
        // Turns the event loop for at least 2 ms, giving the application time to handle the
        // release before the next press.
        qm::bench::runEventsUntil([&] { return gap.elapsed() >= 2; });
    }
    // Modifiers held on the server would affect whatever is typed there next, so both are let go
    // before the connection closes.
    XTestFakeKeyEvent(other, alt, False, CurrentTime);
    XTestFakeKeyEvent(other, control, False, CurrentTime);
    XSync(other, False);
    XCloseDisplay(other);
    state.counters["median_ms"] = qm::bench::median(samplesMs);
    state.counters["budget_ms"] = budgetMs;
}
// Manual time leaves the release and the pause out of the figure; 100 iterations are 50 presses of
// each arrow.
BENCHMARK(BM_PresetHotkeyToFinalConfigure)->UseManualTime()->Iterations(100)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    // Started with this argument, the program serves as the test window instead of measuring, so
    // the check precedes all desktop and benchmark setup. Requiring four arguments ensures that
    // argv[2] and argv[3] exist.
    if (argc >= 4 && std::strcmp(argv[1], "--test-window") == 0) {
        return qm::e2e::runTestWindow(argv[2], argv[3]);
    }
    qm::bench::ensureDesktop(argc, argv, __FILE__);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf(
        "preset hot key to the window's final ConfigureNotify: budget: <= %.1f ms, median: %.3f ms (%zu presses)\n",
        budgetMs, qm::bench::median(samplesMs), samplesMs.size());
    return 0;
}
