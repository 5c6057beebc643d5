// The utility studio's figures, offscreen on the in-memory desktop: the studio from the
// hot key's call until painted, a calculator keystroke until its answer is painted, the
// sampler's loupe following one pointer move until painted, and the clock's wake-ups
// while the studio is closed and open. Each figure ends as one line: its median against
// its budget.

#include "app/App/AppCoordinator.hpp"
#include "app/App/FloatingPanelController.hpp"
#include "app/Modules/MicroUtilities/CalculatorTab.hpp"
#include "app/Modules/MicroUtilities/ColorSamplerOverlay.hpp"
#include "app/Modules/MicroUtilities/MicroUtilitiesModuleRuntime.hpp"
#include "app/Modules/MicroUtilities/MicroUtilitiesStore.hpp"
#include "app/Modules/MicroUtilities/UtilityStudioView.hpp"
#include "bench/BenchCoordinator.hpp"
#include "bench/WidgetBenchMain.hpp"
#include "core/Storage/PortableStorage.hpp"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

using namespace qm;
using qm::bench::figures;
using qm::bench::record;

namespace {

// One studio on one desktop, shared by the studio, calculator and clock benchmarks; the sampler
// benchmark builds its own overlay. Each benchmark that opens the studio closes it again, because
// the next one starts from that state.
class Fixture {
public:
    // Member initialisers run before this body, so desk_ is already built when the module is
    // switched on.
    Fixture() { desk_.coordinator().setModuleEnabled(true, ModuleID::utilities); }
    static Fixture& shared() { return bench::Shared<Fixture>::get(); }
    static void release() { bench::Shared<Fixture>::release(); }
    MicroUtilitiesModuleRuntime& studio()
    {
        return desk_.runtime<MicroUtilitiesModuleRuntime>(ModuleID::utilities);
    }
    QWidget* panel() { return studio().panelController().panel(); }
    // Null until the studio has a panel. Callers use the result unchecked, so they open the studio
    // first.
    UtilityStudioView* view() { return panel() ? panel()->findChild<UtilityStudioView*>() : nullptr; }

    // Dismisses the panel, then runs events until it is no longer visible. After 2 s it gives up
    // without an error, so a return does not prove the panel is hidden.
    void close()
    {
        studio().panelController().dismiss();
        QElapsedTimer waited;
        waited.start();
        while (studio().panelController().isVisible() && waited.elapsed() < 2000)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
    }

private:
    // No network: the rates stay the offline ones.
    bench::BenchCoordinator desk_{[](const QString&) { qputenv("QUILLMOOR_RATES_URL", "http://127.0.0.1:9"); }};
};

void BM_StudioOpenToPainted(benchmark::State& state)
{
    Fixture& fixture = Fixture::shared();
    for (auto _ : state) {
        // repaint() paints before it returns, which keeps the painting inside the measured call;
        // update() would only schedule it.
        record("studio open to painted", 50.0, [&] {
            fixture.studio().openStudio(UtilityStudioTab::worldClock);
            fixture.panel()->repaint();
        });
        // Outside the measured call, so closing adds nothing to the figure and the next iteration
        // opens a closed studio again.
        fixture.close();
    }
}

void BM_CalculatorKeystrokeToPainted(benchmark::State& state)
{
    Fixture& fixture = Fixture::shared();
    fixture.studio().openStudio(UtilityStudioTab::calculator);
    // The pointer is kept for all iterations, so the studio stays open until the loop is over.
    QLineEdit* input = fixture.view()->calculatorTab()->inputField();
    // The text ends in a plus sign with the cursor behind it: typing 7 completes the sum, and the
    // Backspace after it restores this text.
    input->setText(QStringLiteral("12 * (3.5 + 4) / 7 + 2^10 - sqrt(81) + "));
    QApplication::processEvents();
    int i = 0;
    for (auto _ : state) {
        // Iteration 0 types, 1 erases, 2 types and so on, so the input never grows by more than
        // one character.
        const bool erase = i++ % 2;
        record("calculator keystroke to answer painted", 16.0, [&] {
            QKeyEvent press(QEvent::KeyPress, erase ? Qt::Key_Backspace : Qt::Key_7, Qt::NoModifier,
                            erase ? QString() : QStringLiteral("7"));
            QApplication::sendEvent(input, &press);
            fixture.panel()->repaint();
        });
    }
    fixture.close();
}

// A still of a busy screen, so that the loupe magnifies real variety.
QImage busyStill(QSize size)
{
    QImage still(size, QImage::Format_RGB32);
    QPainter painter(&still);
    // The blocks cover the whole image, which starts uninitialised. The mask wraps each channel at
    // 256: the block at x 40, y 8 gets red 280 & 255 = 24, green 40 and blue 144.
    for (int y = 0; y < size.height(); y += 8)
        for (int x = 0; x < size.width(); x += 8)
            painter.fillRect(x, y, 8, 8, QColor::fromRgb((x * 7) & 255, (y * 5) & 255, ((x + y) * 3) & 255));
    return still;
}

void BM_SamplerLoupeFollowsThePointer(benchmark::State& state)
{
    const QSize size(1280, 800);
    CaptureDisplay display;
    display.name = QStringLiteral("bench");
    display.frame = QRect(QPoint(0, 0), size);
    display.pixelFrame = display.frame;
    ColorSamplerOverlay overlay(display, busyStill(size), QStringLiteral("bench"));
    overlay.setGeometry(display.frame);
    overlay.show();
    // Handles the events of the first showing before the loop, so they do not fall into the first
    // sample.
    QApplication::processEvents();
    int i = 0;
    for (auto _ : state) {
        // Successive points always differ and stay within x 200 to 999 and y 150 to 649, inside
        // the 1280 by 800 overlay. Iteration 0 gives (200, 150), iteration 62 gives (206, 584).
        const QPointF at(200 + (i * 13) % 800, 150 + (i * 7) % 500);
        ++i;
        record("sampler loupe follows one pointer move", 16.0, [&] {
            QMouseEvent move(QEvent::MouseMove, at, overlay.mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                             Qt::NoModifier);
            QApplication::sendEvent(&overlay, &move);
            QApplication::processEvents(); // the pending partial paint
        });
    }
}

// Store writes of the clock in 2.5 s: none while closed, one a second while open.
void BM_ClockWakeUps(benchmark::State& state)
{
    Fixture& fixture = Fixture::shared();
    const bool open = state.range(0) != 0;
    int ticks = 0;
    // The lambda refers to the local ticks while the store belongs to the shared fixture, so the
    // connection must be cut before this function returns.
    const QMetaObject::Connection counting =
        QObject::connect(&fixture.studio().store(), &MicroUtilitiesStore::nowChanged, [&] { ++ticks; });
    for (auto _ : state) {
        if (open)
            fixture.studio().openStudio(UtilityStudioTab::worldClock);
        // Reset after opening, so changes signalled while the studio opens are not counted.
        ticks = 0;
        QElapsedTimer elapsed;
        elapsed.start();
        while (elapsed.elapsed() < 2500)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
        // samplesMs holds a plain count of signals here, not milliseconds.
        figures()[open ? "clock ticks in 2.5 s while open (information)"
                       : "clock wake-ups in 2.5 s while closed (budget: 0)"]
            .samplesMs.push_back(ticks);
        if (open)
            fixture.close();
    }
    QObject::disconnect(counting);
}

BENCHMARK(BM_StudioOpenToPainted)->Iterations(30)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CalculatorKeystrokeToPainted)->Iterations(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SamplerLoupeFollowsThePointer)->Iterations(300)->Unit(benchmark::kMillisecond);
// Argument 0 measures the closed studio and 1 the open one. One iteration is enough, as each lasts
// 2.5 s.
BENCHMARK(BM_ClockWakeUps)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::runWidgetBenchmarks(argc, argv, [] {
        Fixture::release();
        return bench::printMediansAsStatus();
    });
}
