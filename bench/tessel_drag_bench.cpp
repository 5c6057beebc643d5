// Time from a pointer motion entering the X server (XTest) during a drag over the
// overlay's grid canvas to the preview standing at the new range's frame on the X
// server: without a compositor the preview window is shaped to the rectangle's border,
// so another client sees the move as a ShapeNotify whose extents are the new frame.
// The drag alternates between two cells. Budget: 8 ms.

#include "DesktopBench.hpp"
#include "app/App/FloatingPanelController.hpp"
#include "app/App/QuillmoorFloatingPanel.hpp"
#include "app/App/WindowTiler.hpp"
#include "app/Modules/Tessel/TesselInteractiveCanvas.hpp"
#include "app/Modules/Tessel/TesselOverlayView.hpp"
#include "app/Modules/Tessel/TesselPreviewWindowController.hpp"
#include "core/Engines/TesselGridMath.hpp"

#include <QApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <chrono>

// Xlib last: its macros clash with Qt names.
#include "TesselBench.hpp"

#include <X11/extensions/XTest.h>
#include <X11/extensions/shape.h>

namespace {

// Holds one long drag on the overlay's canvas and times how fast the preview follows each motion.
// A second X connection plays the user and the observer: it injects the pointer events and
// receives the preview's shape changes, while the application under test runs in this same process
// and advances only as runEventsUntil turns its event loop. The expected frames are computed
// beforehand with the grid arithmetic, so a round ends on an exact match. The samples gather in a
// shared vector, from which main prints the median.
constexpr double budgetMs = 8.0;
std::vector<double> samplesMs;

void BM_DragMoveToPreview(benchmark::State& state)
{
    qm::bench::TesselRig rig({});
    rig.runtime().triggerPrimaryAction();
    auto* panel = static_cast<qm::QuillmoorFloatingPanel*>(rig.runtime().panelController()->panel());
    if (!panel || !qm::bench::runEventsUntil([&] { return panel->isVisible(); })) {
        state.SkipWithError("the overlay did not open");
        return;
    }
    auto* view = qobject_cast<qm::TesselOverlayView*>(panel->contentWidget());
    qm::TesselInteractiveCanvas* canvas = view->canvas();
    // The cell centres are derived from the canvas's size, so the layout has to be there before
    // they are computed.
    qm::bench::runEventsUntil([&] { return canvas->isVisible() && canvas->width() > 100; });
    // Screen position of a cell's middle: on a canvas 800 wide with 8 columns a cell is 100 wide,
    // and column 3 gives x = 350.
    auto centre = [&](int col, int row) {
        const double w = canvas->width() / static_cast<double>(canvas->cols());
        const double h = canvas->height() / static_cast<double>(canvas->rows());
        return canvas->mapToGlobal(QPoint(static_cast<int>((col + 0.5) * w), static_cast<int>((row + 0.5) * h)));
    };
    // A connection of its own has its own event queue, so Qt's event loop does not take the events
    // awaited here.
    Display* other = XOpenDisplay(nullptr);
    const QPoint start = centre(1, 1);
    XTestFakeMotionEvent(other, DefaultScreen(other), start.x(), start.y(), CurrentTime);
    // The button stays down until the loop is over, which makes every later motion part of one
    // drag that starts in cell (1, 1).
    XTestFakeButtonEvent(other, 1, True, CurrentTime);
    XSync(other, False);
    qm::TesselPreviewWindowController* preview = rig.runtime().previewController();
    if (!qm::bench::runEventsUntil([&] { return preview->isShown(); })) {
        state.SkipWithError("no preview after the press");
        XCloseDisplay(other);
        return;
    }
    const Window previewWindow = static_cast<Window>(preview->window()->winId());
    int shapeEvent = 0;
    int shapeError = 0;
    // The measurement relies on shape events, so it needs both an uncomposited desktop and the
    // extension; the query also yields the base number of its events.
    if (rig.coordinator->platform().panelWindowing->isCompositing()
        || !XShapeQueryExtension(other, &shapeEvent, &shapeError)) {
        state.SkipWithError("needs the test desktop (no compositor, SHAPE)");
        XCloseDisplay(other);
        return;
    }
    XShapeSelectInput(other, previewWindow, ShapeNotifyMask);
    // Shape extents are relative to the window, so this origin is added to compare them with
    // screen frames. It is read once: the window has to stay in place while its shape changes.
    const QPoint origin = preview->window()->geometry().topLeft();

    const qm::ScreenInfo info = rig.coordinator->platform().screens->screens().first();
    const qm::Rect visible = rig.coordinator->windowTiler().bottomLeftVisibleFrame(info);
    // Turns a grid selection into the rectangle expected on the X server, going from bottom-left
    // to top-left coordinates.
    auto x11 = [&](const qm::TesselGridSelection& s) {
        const qm::Rect f = qm::TesselGridMath::targetFrame(s, visible, qm::GridCoordinateOrigin::bottomLeft, 0);
        return rig.coordinator->platform().screens->geometry().toTopLeft(QRectF(f.x, f.y, f.width, f.height)).toRect();
    };
    // Dragging from cell (1, 1) to (3, 2) and to (5, 4) in turn.
    const QPoint targets[2] = {centre(3, 2), centre(5, 4)};
    // The arguments are first column and row, then spans, then grid size: columns 1 to 3 and rows
    // 1 to 2 make spans 3 and 2. The 8 by 6 grid has to agree with the canvas, or no frame would
    // match.
    const QRect frames[2] = {x11(qm::TesselGridSelection(1, 1, 3, 2, 8, 6)),
                             x11(qm::TesselGridSelection(1, 1, 5, 4, 8, 6))};
    int turn = 0;
    for (auto _ : state) {
        // Alternating makes each motion change the range; a repeated target would give no new
        // frame to wait for.
        const int i = turn++ % 2;
        // Events left from the round before are dropped before the clock starts.
        while (XPending(other) > 0) {
            XEvent drained;
            XNextEvent(other, &drained);
        }
        const auto begin = std::chrono::steady_clock::now();
        XTestFakeMotionEvent(other, DefaultScreen(other), targets[i].x(), targets[i].y(), CurrentTime);
        // A flush sends the motion without waiting for the server's answer, which would add a
        // round trip to the sample.
        XFlush(other);
        bool arrived = false;
        const bool ok = qm::bench::runEventsUntil([&] {
            while (XPending(other) > 0) {
                XEvent event;
                XNextEvent(other, &event);
                // Extension events are numbered from the base that the server handed out.
                if (event.type == shapeEvent + ShapeNotify) {
                    const auto& shape = reinterpret_cast<const XShapeEvent&>(event);
                    // Other windows, other shape kinds and frames on the way to the target are
                    // passed over.
                    if (shape.window == previewWindow && shape.kind == ShapeBounding
                        && QRect(shape.x, shape.y, shape.width, shape.height).translated(origin) == frames[i]) {
                        arrived = true;
                    }
                }
            }
            return arrived;
        });
        if (!ok) {
            state.SkipWithError("the preview never reached the range's frame");
            break;
        }
        const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - begin;
        // The library takes seconds: 3.2 ms is handed over as 0.0032.
        state.SetIterationTime(elapsed.count() / 1000.0);
        samplesMs.push_back(elapsed.count());
    }
    // Reached after a failed round too, so the server is not left with the button held.
    XTestFakeButtonEvent(other, 1, False, CurrentTime);
    XSync(other, False);
    XCloseDisplay(other);
    state.counters["median_ms"] = qm::bench::median(samplesMs);
    state.counters["budget_ms"] = budgetMs;
}
// Manual time makes the library use the values from SetIterationTime, leaving out the draining;
// 200 iterations are 100 moves to each range.
BENCHMARK(BM_DragMoveToPreview)->UseManualTime()->Iterations(200)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    // Comes before QApplication, which connects to the display as it is constructed.
    qm::bench::ensureDesktop(argc, argv, __FILE__);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("drag move to preview updated: budget: <= %.1f ms, median: %.3f ms (%zu moves)\n", budgetMs,
                qm::bench::median(samplesMs), samplesMs.size());
    return 0;
}
