// Quick Capture on the test desktop (1920 × 1080):
// - capture start to the overlay painted (frozen still read through MIT-SHM, overlay
//   mapped, first paint done). Budget 150 ms.
// - one drag frame of the selector (pointer move handled and the canvas repainted).
//   Budget 16 ms.
// - one drag frame of the editor's canvas with 500 shapes. Budget 16 ms.
// - the final render of a 4K capture with 50 shapes (10 of them redactions). Budget 200 ms.
// - warm recognition of an 800 × 200 English region. Budget 1 s; the text must come back
//   exactly. Prints the character error rate on the Chinese lines.
// - a 400 × 100 pin flicked with the real wheel as fast as xdotool turns it (ten notches up
//   1 ms apart, then ten down), left 0.3 s, then Ctrl+0: it must stand where the round
//   began. Budget: moved in 0 of 700 rounds.

#include "DesktopBench.hpp"
#include "ScreenText.hpp"
#include "app/App/CaptureRegionSelector.hpp"
#include "app/App/SelectorCanvasView.hpp"
#include "app/App/SelectorOverlayWindow.hpp"
#include "app/Modules/Screenshot/AnnotationDrawingView.hpp"
#include "app/Modules/Screenshot/AnnotationSessionModel.hpp"
#include "app/Modules/Screenshot/PinnedImageManager.hpp"
#include "app/Modules/Screenshot/PinnedImagePanel.hpp"
#include "app/Modules/Screenshot/ScreenshotModuleRuntime.hpp"
#include "app/Modules/Screenshot/TesseractTextRecognizer.hpp"
#include "core/I18n/LocalizationManager.hpp"
#include "platform/x11/X11PanelWindowing.hpp"
#include "platform/x11/X11ScreenCapture.hpp"
#include "platform/fake/FakeFileDialogs.hpp"
#include "platform/x11/X11Connection.hpp"
#include "platform/x11/X11WindowServer.hpp"
#include "tests/support/ProgramDependencies.hpp"
#include "tests/support/TempDataHome.hpp"

#include <QApplication>
#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QProcess>
#include <QPointer>
#include <QWindow>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>

namespace {

using Clock = std::chrono::steady_clock;

// Reads the steady clock, so a change of the wall clock during a run can't bend a sample. The
// result keeps its fraction: 1,500 µs gives 1.5.
double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Gives the shared wait its usual limit of 5 s. Callers take false to mean that the condition
// didn't come true, and skip their benchmark on it.
template <typename F> bool runEventsUntil(F done, int timeoutMs = 5000) { return qm::bench::runEventsUntil(done, timeoutMs); }

// Hands the event straight to the widget, without the X server, so its handler has run when this
// returns and can be timed. `button` is the one that changed and `held` those down afterwards: a
// press is left/left, a drag none/left, a release left/none.
void sendMouse(QWidget* widget, QEvent::Type type, QPointF local, Qt::MouseButton button, Qt::MouseButtons held)
{
    QMouseEvent event(type, local, widget->mapToGlobal(local), button, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// Paints the canvas itself when its first paint arrives, so the time taken includes the
// painting.
class FirstPaint final : public QObject {
public:
    // Empty until the first paint is done; it doubles as the flag the benchmark waits on.
    std::optional<Clock::time_point> at;

protected:
    // Answering true for that one paint keeps Qt from delivering it again, which would paint the
    // canvas twice. Other events, and later paints, go their usual way.
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() != QEvent::Paint || at) {
            return false;
        }
        // Taken off before the painting, so the filter is out of the way of whatever comes after
        // the first paint.
        object->removeEventFilter(this);
        object->event(event); // QObject::event is public; QWidget::event paints
        at = Clock::now();
        return true;
    }
};

// The benchmarks add their own samples here and main prints the medians once all have run. The
// library's own time per iteration also covers the waits and the clearing up inside each loop, so
// the budgets are held against these instead.
struct Figures {
    std::vector<double> overlayMs, overlayAfterOwnWindowMs, selectorFrameMs, editorFrameMs, commitFrameMs, renderMs, recognitionMs;
    bool englishExact = true;
    int flickRounds = 0;
    int flickRoundsMoved = 0;
    int flickLargestMove = 0; // pixels, either way
    // Errors and characters are summed over all lines before dividing, so a long line weighs more
    // than a short one: 1 error in 2 characters and none in 12 give 1/14, about 7 %, not the mean
    // of 50 % and 0 %.
    double chineseErrors = 0;
    double chineseCharacters = 0;
} figures;

// The order of the members matters: the selector is built from the four above it, so they must be
// made before it and destroyed after it.
struct X11Rig {
    qm::X11ScreenCapture capture;
    qm::X11PanelWindowing windowing;
    qm::X11WindowServer windows;
    qm::LocalizationManager texts{qm::AppLanguage::en};
    qm::CaptureRegionSelector selector{capture, windowing, &windows, texts};
};

// Made on the first call, when main already has its QApplication; a plain global would be built
// before main. The capture and the drag benchmark share it, so each must cancel its selection
// before the next begins.
X11Rig& rig()
{
    static X11Rig instance;
    return instance;
}

// Returns the first overlay's canvas, or null if none came within the time limit. With a `paint`,
// its filter goes on inside the wait's condition, as soon as the canvas is seen, because the first
// paint could pass before code after the wait ran. The canvas then owns `paint`. The selection is
// left open for the caller to cancel.
qm::SelectorCanvasView* beginAndWaitForCanvas(FirstPaint* paint)
{
    qm::CaptureRegionSelector& selector = rig().selector;
    selector.beginSelection(qm::CaptureSelectorMode::screenshot, false, [](const qm::CaptureSelectionResult&) {});
    // The overlays are made inside the same turn of the event loop or the next.
    qm::SelectorCanvasView* canvas = nullptr;
    runEventsUntil([&] {
        if (!selector.overlays().isEmpty()) {
            canvas = selector.overlays().first()->canvas();
            // The parent marks a filter already installed, so it goes on one canvas once.
            if (paint && !paint->parent()) {
                paint->setParent(canvas);
                canvas->installEventFilter(paint);
            }
        }
        return canvas != nullptr;
    });
    return canvas;
}

// Arg 0: from a settled screen, as a hot key mostly finds it (the budget). Arg 1: right
// after a window of ours went (the last capture's overlays, or the palette it was chosen
// in): the capture then first lets the windows it uncovered redraw, for
// PanelWindowing::redrawMs, so that nothing of ours is frozen into the still.
void BM_CaptureToOverlayPainted(benchmark::State& state)
{
    const bool settled = state.range(0) == 0;
    std::vector<double>& samples = settled ? figures.overlayMs : figures.overlayAfterOwnWindowMs;
    for (auto _ : state) {
        // This wait comes before `start` is taken, so it isn't in the sample. With Arg 1 the round
        // follows directly on the cancel of the one before.
        if (settled) {
            const auto since = Clock::now();
            runEventsUntil([&] { return msSince(since) > qm::PanelWindowing::redrawMs; });
        }
        auto* paint = new FirstPaint;
        const auto start = Clock::now();
        qm::SelectorCanvasView* canvas = beginAndWaitForCanvas(paint);
        // Without a canvas the second wait is skipped, as no paint could ever reach the filter.
        if (!canvas || !runEventsUntil([&] { return paint->at.has_value(); })) {
            state.SkipWithError("the overlay was never painted");
            rig().selector.cancel();
            // SkipWithError doesn't leave the loop by itself, so the function has to.
            return;
        }
        // Read before the cancel: `paint` is a child of the canvas and is deleted with it.
        samples.push_back(std::chrono::duration<double, std::milli>(*paint->at - start).count());
        rig().selector.cancel();
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_CaptureToOverlayPainted)->Arg(0)->Arg(1)->Iterations(15)->Unit(benchmark::kMillisecond);

void BM_SelectorDragFrame(benchmark::State& state)
{
    qm::SelectorCanvasView* canvas = beginAndWaitForCanvas(nullptr);
    if (!canvas) {
        state.SkipWithError("no overlay");
        return;
    }
    // The button goes down once, outside the timing, and is never released, so all the frames
    // belong to one drag that the cancel ends.
    sendMouse(canvas, QEvent::MouseButtonPress, {200, 200}, Qt::LeftButton, Qt::LeftButton);
    int step = 0;
    for (auto _ : state) {
        // Cycles through six corners, (900,700), (937,723), (900,746), (937,700) and so on. No two
        // in a row are equal, so each move really changes the selection.
        const QPointF to(900 + (step % 2) * 37, 700 + (step % 3) * 23);
        ++step;
        const auto start = Clock::now();
        sendMouse(canvas, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
        // repaint() paints before it returns; update() would only ask for a paint later, outside
        // the sample.
        canvas->repaint();
        figures.selectorFrameMs.push_back(msSince(start));
    }
    rig().selector.cancel();
    QCoreApplication::processEvents();
}
BENCHMARK(BM_SelectorDragFrame)->Iterations(120)->Unit(benchmark::kMillisecond);

QImage photo(QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, size.width(), size.height());
    gradient.setColorAt(0, QColor(30, 60, 120));
    gradient.setColorAt(1, QColor(220, 180, 90));
    // A new QImage holds undefined pixels; the gradient covers all of them.
    painter.fillRect(image.rect(), gradient);
    painter.setPen(Qt::black);
    // A line of text every 40 pixels: 24 lines on an image 1000 high, 53 on one 2160 high.
    for (int y = 40; y < size.height(); y += 40) {
        painter.drawText(20, y, QStringLiteral("Invoice line %1 — total 1,299.50").arg(y));
    }
    return image;
}

// A mix of every kind of shape spread over the capture; every fifth is a redaction.
void addShapes(qm::AnnotationSessionModel& model, int count)
{
    // Shapes are placed in points, not pixels: the 4K capture is 1920 × 1080 here.
    const QSizeF size = model.imagePointSize();
    const QColor colour(217, 64, 61);
    for (int i = 0; i < count; ++i) {
        // The remainder keeps each 160 × 90 box inside the image, which must be more than 200 wide
        // and 120 high. On 800 × 500, shape 10 lands at 970 mod 600 = 370 and 530 mod 380 = 150.
        const double x = std::fmod(i * 97.0, size.width() - 200);
        const double y = std::fmod(i * 53.0, size.height() - 120);
        const QRectF rect(x, y, 160, 90);
        // 50 shapes give ten of each kind, 500 give a hundred.
        switch (i % 5) {
        case 0:
            model.commitShape(qm::MosaicShape{rect});
            break;
        case 1:
            model.commitShape(qm::RectangleShape{rect, colour, 4});
            break;
        case 2:
            model.commitShape(qm::ArrowShape{rect.topLeft(), rect.bottomRight(), colour, 4});
            break;
        case 3: {
            QList<QPointF> points;
            for (int k = 0; k < 40; ++k) {
                // The wave runs 156 points across and stays between y + 10 and y + 70, so within
                // the box.
                points << QPointF(x + k * 4, y + 30 * std::sin(k / 4.0) + 40);
            }
            model.commitShape(qm::FreehandShape{points, colour, 4});
            break;
        }
        default:
            model.commitShape(qm::TextShape{rect.topLeft(), QStringLiteral("Note %1").arg(i), colour, 20});
            break;
        }
    }
}

void BM_EditorDragFrameWith500Shapes(benchmark::State& state)
{
    // Two pixels to a point. The model is declared before the view that draws it, so it outlives
    // the view.
    qm::AnnotationSessionModel model(photo({1600, 1000}), QSizeF(800, 500));
    addShapes(model, 500);
    qm::AnnotationDrawingView view(model);
    view.setDisplayScale(1);
    view.resize(800, 500);
    view.show();
    // Until its window is exposed a widget has nothing on screen to paint, and the frames would
    // measure no drawing. The handle is tested first because it is null before the window is made.
    if (!runEventsUntil([&] { return view.windowHandle() && view.windowHandle()->isExposed(); })) {
        state.SkipWithError("the editor canvas never showed");
        return;
    }
    sendMouse(&view, QEvent::MouseButtonPress, {100, 100}, Qt::LeftButton, Qt::LeftButton);
    int step = 0;
    for (auto _ : state) {
        const QPointF to(400 + (step % 2) * 31, 300 + (step % 3) * 17);
        ++step;
        const auto start = Clock::now();
        sendMouse(&view, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
        view.repaint();
        figures.editorFrameMs.push_back(msSince(start));
    }
    sendMouse(&view, QEvent::MouseButtonRelease, {400, 300}, Qt::LeftButton, Qt::NoButton);
    // A commit redraws the 500 committed shapes once.
    for (int i = 0; i < 15; ++i) {
        const auto start = Clock::now();
        // Each rectangle starts one point further right, so no two are the same. These samples are
        // taken after the state loop and go only into `figures`.
        model.commitShape(qm::RectangleShape{{10.0 + i, 10, 50, 50}, Qt::red, 4});
        view.repaint();
        figures.commitFrameMs.push_back(msSince(start));
    }
}
BENCHMARK(BM_EditorDragFrameWith500Shapes)->Iterations(120)->Unit(benchmark::kMillisecond);

void BM_FinalRender4KWith50Shapes(benchmark::State& state)
{
    qm::AnnotationSessionModel model(photo({3840, 2160}), QSizeF(1920, 1080));
    addShapes(model, 50);
    for (auto _ : state) {
        const auto start = Clock::now();
        std::optional<QImage> image = model.renderFinalImage();
        figures.renderMs.push_back(msSince(start));
        // The result must have the capture's full pixels, not its size in points. The check comes
        // after the sample is taken.
        if (!image || image->size() != QSize(3840, 2160)) {
            state.SkipWithError("render failed");
            return;
        }
    }
}
BENCHMARK(BM_FinalRender4KWith50Shapes)->Iterations(15)->Unit(benchmark::kMillisecond);

// Runs xdotool with the event loop turning, as the program's does while the user acts.
bool xdotool(const QStringList& arguments)
{
    // The pin lives in this process, so a blocking wait would keep it from handling the very
    // events xdotool sends.
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), arguments);
    // False after 10 s, on a crash or on a non-zero exit code. A tool still running then is killed
    // as `tool` goes out of scope.
    return runEventsUntil([&] { return tool.state() == QProcess::NotRunning; }, 10000)
        && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
}

void BM_PinFastWheelFlick(benchmark::State& state)
{
    // Without an X connection `onScreen` gives an empty rectangle, which never equals `first`, so
    // the benchmark is skipped.
    const std::optional<qm::x11::Connection> x = qm::x11::qtConnection();
    // Declared before the coordinator, so the folder is still there while the coordinator shuts
    // down.
    qm::test::TempDataHome home;
    qm::AppCoordinator coordinator(qm::test::programDependencies(
        home.path(QStringLiteral("Quillmoor")), {.fileDialogs = std::make_unique<qm::FakeFileDialogs>()}));
    qm::PinnedImageManager& pins =
        dynamic_cast<qm::ScreenshotModuleRuntime&>(coordinator.runtime(qm::ModuleID::screenshot)).pinManager();
    QImage picture(400, 100, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    const QRect first(QPoint(700, 500), picture.size());
    // The pin is placed by its bottom left corner, one past the last row: 500 + 100 = 600, where
    // QRect::bottom() would give 599.
    pins.pin(picture, QSizeF(picture.size()), QPointF(first.left(), first.top() + first.height()));
    qm::PinnedImagePanel* pin = pins.panels().value(0);
    const auto window = static_cast<xcb_window_t>(pin->winId());
    // Asks the X server where the window stands, rather than Qt, whose own idea of it may run
    // ahead of the screen.
    const auto onScreen = [&] { return x ? qm::x11::rootGeometry(x->xcb, window).value_or(QRect()) : QRect(); };
    // In X11 the wheel is buttons 4 (up) and 5 (down), one click to a notch.
    const auto mouse = [](const char* button) {
        return xdotool({QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("10"),
                        QStringLiteral("--delay"), QStringLiteral("1"), QString::fromLatin1(button)});
    };
    // A click gives the pin the keyboard, for Ctrl+0.
    if (!runEventsUntil([&] { return onScreen() == first; })
        || !xdotool({QStringLiteral("mousemove"), QString::number(first.center().x()),
                     QString::number(first.center().y()), QStringLiteral("click"), QStringLiteral("1")})
        || !runEventsUntil([&] { return pin->isActiveWindow(); })) {
        state.SkipWithError("the pin never stood where it was put, or never took the keyboard");
        pins.closeAll();
        return;
    }
    for (auto _ : state) {
        // Taken anew each round, so a shift in one round isn't counted again in the next.
        const QRect before = onScreen();
        if (!mouse("4") || !mouse("5")) {
            state.SkipWithError("xdotool failed");
            break;
        }
        const auto flicked = Clock::now();
        runEventsUntil([&] { return msSince(flicked) >= 300; });
        // Both are awaited because the pin's scale can be back at 1 before the server has resized
        // the window; a position read in between could be that of a pin still changing.
        if (!xdotool({QStringLiteral("key"), QStringLiteral("ctrl+0")})
            || !runEventsUntil([&] { return pin->zoomScale() == 1 && onScreen().size() == pin->baseSize(); })) {
            state.SkipWithError("Ctrl+0 never took the pin back to its size");
            break;
        }
        const QPoint moved = onScreen().topLeft() - before.topLeft();
        ++figures.flickRounds;
        if (!moved.isNull()) {
            ++figures.flickRoundsMoved;
            // The larger of the two axes, not the distance: a move of (-3, 2) counts as 3.
            figures.flickLargestMove = std::max({figures.flickLargestMove, std::abs(moved.x()), std::abs(moved.y())});
        }
    }
    pins.closeAll();
}
BENCHMARK(BM_PinFastWheelFlick)->Iterations(700)->Unit(benchmark::kMillisecond);

using qm::bench::renderedScreenText;

// Ended before the program ends: Tesseract's own caches go with it.
std::unique_ptr<qm::TesseractTextRecognizer> ocr;

// Made on first use and shared by both recognition benchmarks. main lets it go after the last of
// them.
qm::TesseractTextRecognizer& recognizer()
{
    if (!ocr) {
        ocr = std::make_unique<qm::TesseractTextRecognizer>();
    }
    return *ocr;
}

// An outcome that isn't text becomes an empty string. It then counts as not exact in the English
// benchmark, and as every character wrong in the Chinese one.
QString textOf(const qm::RecognitionOutcome& outcome)
{
    const auto* text = std::get_if<QString>(&outcome);
    return text ? *text : QString();
}

void BM_RecognitionWarm800x200(benchmark::State& state)
{
    const QStringList lines{QStringLiteral("Quarterly report: revenue 4,210 up 12%"),
                            QStringLiteral("Meeting moved to Friday at 10:30")};
    const QImage image = renderedScreenText(lines, QStringLiteral("DejaVu Sans"), 22, {800, 200}, false);
    (void)recognizer().recognize(image); // warm up
    for (auto _ : state) {
        const auto start = Clock::now();
        const QString text = textOf(recognizer().recognize(image));
        figures.recognitionMs.push_back(msSince(start));
        // One differing round leaves this false for good. The line break between the two lines
        // must match too.
        figures.englishExact = figures.englishExact && text == lines.join(u'\n');
    }
}
BENCHMARK(BM_RecognitionWarm800x200)->Iterations(5)->Unit(benchmark::kMillisecond);

// The least number of insertions, deletions and replacements that turn one text into the other,
// kept in a single row. After round i, row[j] is the distance between the first i characters of
// `a` and the first j of `b`. For 合计 read as 合十 the row goes 0 1 2, then 1 0 1, then 2 1 1:
// distance 1. If either is empty, the result is the other's length.
int editDistance(const QList<uint>& a, const QList<uint>& b)
{
    std::vector<int> row(b.size() + 1);
    for (int j = 0; j <= b.size(); ++j) {
        row[j] = j;
    }
    for (int i = 1; i <= a.size(); ++i) {
        // The value up and to the left, which the row is about to overwrite; `above` saves the
        // next one in the same way.
        int diagonal = row[0];
        row[0] = i;
        for (int j = 1; j <= b.size(); ++j) {
            const int above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

void BM_ChineseCharacterErrorRate(benchmark::State& state)
{
    // Five lines in three sizes, dark and light, make 30 images. The lines hold 52 characters,
    // spaces and Latin letters included, so one run counts 312.
    const struct {
        const char* text;
        const char* family;
    } fixtures[] = {
        {"合计", "Noto Sans CJK SC"},
        {"這是一個測試", "Noto Sans CJK TC"},
        {"Invoice 2024 发票 total", "Noto Sans CJK SC"},
        {"本月销售额增长百分之十二", "Noto Sans CJK SC"},
        {"會議改到星期五上午十點", "Noto Sans CJK TC"},
    };
    for (auto _ : state) {
        for (const auto& f : fixtures) {
            for (const int size : {16, 20, 28}) {
                for (const bool dark : {false, true}) {
                    const QString expected = QString::fromUtf8(f.text);
                    const QImage image = renderedScreenText({expected}, QString::fromLatin1(f.family), size, {640, 90}, dark);
                    const QString got = textOf(recognizer().recognize(image));
                    // Compared as code points, so a character that takes two UTF-16 units counts
                    // as one.
                    figures.chineseErrors += editDistance(expected.toUcs4(), got.toUcs4());
                    figures.chineseCharacters += expected.toUcs4().size();
                }
            }
        }
    }
}
// Once is enough: the outcome is a rate, not a time.
BENCHMARK(BM_ChineseCharacterErrorRate)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The 0 keeps a size already set in the environment.
    setenv("QM_DESKTOP_SIZE", "1920x1080", 0);
    // Must come before the QApplication, which connects to its display as it is made.
    qm::bench::ensureDesktop(argc, argv, __FILE__);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ocr.reset();
    using qm::bench::median;
    std::printf("capture start to overlay painted (1920x1080): budget <= 150 ms, median: %.1f ms\n",
                median(figures.overlayMs));
    std::printf("the same right after a window of ours went (information: waits %d ms for the screen to redraw): "
                "median: %.1f ms\n",
                qm::PanelWindowing::redrawMs, median(figures.overlayAfterOwnWindowMs));
    std::printf("selector drag frame: budget <= 16 ms, median: %.2f ms\n", median(figures.selectorFrameMs));
    std::printf("editor drag frame, 500 shapes: budget <= 16 ms, median: %.2f ms\n", median(figures.editorFrameMs));
    std::printf("editor frame after a commit, 500 shapes: budget <= 16 ms, median: %.2f ms\n",
                median(figures.commitFrameMs));
    std::printf("final render, 4K with 50 shapes: budget <= 200 ms, median: %.1f ms\n", median(figures.renderMs));
    std::printf("recognition of 800x200 English, warm: budget <= 1000 ms, median: %.0f ms, exact: %s\n",
                median(figures.recognitionMs), figures.englishExact ? "yes" : "NO");
    // Only rounds that ran to their end are counted, so a run cut short shows fewer than 700.
    std::printf("pin moved by a fast wheel flick and Ctrl+0: budget 0 rounds, moved in %d of %d (largest %d px)\n",
                figures.flickRoundsMoved, figures.flickRounds, figures.flickLargestMove);
    // With no characters counted, as when a filter leaves that benchmark out, 0.0 is printed
    // instead of dividing by zero.
    std::printf("Chinese character error rate (16/20/28 px, dark and light; greyscale, light-on-dark inverted, "
                "contrast stretched, enlarged to 32 px lines): %.1f %% of %.0f characters\n",
                figures.chineseCharacters > 0 ? 100.0 * figures.chineseErrors / figures.chineseCharacters : 0.0,
                figures.chineseCharacters);
    return 0;
}
