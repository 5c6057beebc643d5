// Quick Capture end to end on the test desktop: the hot key, a drag with the real
// pointer over a window of known pixels, the editor's copy and save, a pin, and text
// recognition of rendered lines. With QM_SCREENSHOT_DIR set, the editor, the pin and the
// result panel are saved there for a look by eye.

#include "app/App/CaptureRegionSelector.hpp"
#include "app/App/FloatingPanelController.hpp"
#include "app/App/SelectorOverlayWindow.hpp"
#include "app/Modules/Screenshot/AnnotationCanvasArea.hpp"
#include "app/Modules/Screenshot/AnnotationCanvasWindowController.hpp"
#include "app/Modules/Screenshot/AnnotationDrawingView.hpp"
#include "app/Modules/Screenshot/AnnotationSessionModel.hpp"
#include "app/Modules/Screenshot/AnnotationToolbar.hpp"
#include "app/Modules/Screenshot/AnnotationWindowRootView.hpp"
#include "app/Modules/Screenshot/OCRResultPopoverView.hpp"
#include "app/Modules/Screenshot/PinnedImageManager.hpp"
#include "app/Modules/Screenshot/PinnedImagePanel.hpp"
#include "app/Modules/Screenshot/VisionOCRService.hpp"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <cmath>
#include <csignal>
#include <gtest/gtest.h>
#include <optional>
#include <xcb/xcb.h>

#include "support/QtPrinters.hpp"

#include "ScreenshotDesktop.hpp"
#include "e2e/PatternWindow.hpp"

// Xlib last: its macros clash with Qt names.
#include "e2e/X11TestClient.hpp"

namespace qm::e2e {
namespace {

// What another client reads from the clipboard. This process owns it and must answer
// while xclip asks, so the event loop runs meanwhile.
QByteArray readClipboard(const QStringList& target)
{
    QProcess xclip;
    xclip.start(QStringLiteral("xclip"),
                QStringList{QStringLiteral("-selection"), QStringLiteral("clipboard")} + target
                    + QStringList{QStringLiteral("-o")});
    if (!QTest::qWaitFor([&] { return xclip.state() == QProcess::NotRunning; }, 10000)) {
        xclip.kill();
        xclip.waitForFinished(1000);
        return {};
    }
    return xclip.readAllStandardOutput();
}

// Runs `seen` each time `watched` receives an event of `type` (a resize: its size is already
// the new one).
class EventSpy final : public QObject {
public:
    EventSpy(QObject* watched, QEvent::Type type, std::function<void()> seen)
        : watched_(watched), type_(type), seen_(std::move(seen))
    {
        watched_->installEventFilter(this);
    }
    ~EventSpy() override { watched_->removeEventFilter(this); }
    EventSpy(const EventSpy&) = delete;
    EventSpy& operator=(const EventSpy&) = delete;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == watched_ && event->type() == type_)
            seen_();
        return false;
    }

private:
    QObject* watched_;
    QEvent::Type type_;
    std::function<void()> seen_;
};

// Calls `seen` with the size of each configure notice the window system sends Qt for
// `window`, before Qt has handled it.
class ConfigureNoticeSpy final : public QAbstractNativeEventFilter {
public:
    ConfigureNoticeSpy(std::uint32_t window, std::function<void(QSize)> seen) : window_(window), seen_(std::move(seen))
    {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if (eventType != "xcb_generic_event_t" || (event->response_type & 0x7f) != XCB_CONFIGURE_NOTIFY)
            return false;
        const auto* notice = reinterpret_cast<const xcb_configure_notify_event_t*>(event);
        if (notice->window == window_)
            seen_(QSize(notice->width, notice->height));
        return false;
    }

private:
    std::uint32_t window_;
    std::function<void(QSize)> seen_;
};

QImage clipboardPng()
{
    return QImage::fromData(readClipboard({QStringLiteral("-t"), QStringLiteral("image/png")}), "PNG");
}

QString clipboardText() { return QString::fromUtf8(readClipboard({})); }

// Whether the process `pid` has stopped (on SIGSTOP).
bool processStopped(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    const qsizetype state = line.lastIndexOf(") ") + 2;
    return state >= 2 && state < line.size() && line.at(state) == 'T';
}

class CaptureFlow : public ::testing::Test {
protected:
    CaptureFlow() { desk.make(); }

    // Starts the pattern window of `kind` and waits until its pixels are on the screen;
    // its client rectangle in root coordinates, or an empty one.
    QRect showPattern(const QString& kind)
    {
        pattern = std::make_unique<StartedApplication>(QCoreApplication::applicationFilePath(),
                                                       QStringList{QStringLiteral("--pattern-window"), kind});
        const auto window = pattern->waitForWindow(x);
        if (!window) {
            return {};
        }
        QRect client;
        const QRgb expected = kind == QStringLiteral("text") ? qRgb(255, 255, 255) : quadrantPixel(8, 8);
        const bool painted = waitFor([&] {
            client = x.rootGeometry(*window);
            const QImage pixel = desk.coordinator->platform().screenCapture->capture(
                desk.coordinator->platform().screenCapture->displays().value(0).id,
                QRectF(client.topLeft() + QPoint(8, 8), QSizeF(1, 1)), QSize(1, 1));
            return x.isViewable(*window) && !pixel.isNull() && pixel.pixel(0, 0) == expected;
        });
        return painted ? client : QRect();
    }
    bool selecting()
    {
        return waitFor([&] {
            QWidget* overlay = desk.runtime().selector().grabWindow();
            return overlay && x.isViewable(static_cast<Window>(overlay->winId()));
        });
    }
    bool drag(QPoint from, QPoint to)
    {
        return movePointerTo(from) && xdotool({QStringLiteral("mousedown"), QStringLiteral("1")})
            && movePointerTo((from + to) / 2) && movePointerTo(to)
            && xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
    }
    AnnotationCanvasWindowController* editor() { return desk.runtime().activeAnnotationController(); }
    bool editorShown()
    {
        return waitFor([&] {
            return editor() && editor()->window() && x.isViewable(static_cast<Window>(editor()->window()->winId()))
                && x.focusWindow() == static_cast<Window>(editor()->window()->winId());
        });
    }
    // Captures `region` (root coordinates) into the editor with the hot key.
    bool captureIntoEditor(const QRect& region)
    {
        return xdotool({QStringLiteral("key"), QStringLiteral("shift+super+2")}) && selecting()
            && drag(region.topLeft(), region.topLeft() + QPoint(region.width(), region.height())) && editorShown();
    }
    // A point of the capture (image points) on the screen.
    QPoint onCanvas(QPointF imagePoint)
    {
        AnnotationDrawingView* view = editor()->rootView()->canvasArea()->drawingView();
        return view->mapToGlobal((imagePoint * view->displayScale()).toPoint());
    }
    bool clickTool(AnnotationTool tool)
    {
        QAbstractButton* button = editor()->rootView()->toolbar()->toolButton(tool);
        return movePointerTo(button->mapToGlobal(button->rect().center()))
            && xdotool({QStringLiteral("click"), QStringLiteral("1")})
            && waitFor([&] { return editor()->model().selectedTool() == tool; });
    }

    // A pin of `frame` (root coordinates) with the keyboard (a click gives it), the pointer
    // over it; nullptr when it never stood there.
    PinnedImagePanel* clickedPin(const QRect& frame)
    {
        QImage picture(frame.size(), QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        desk.runtime().pinManager().pin(picture, QSizeF(frame.size()), QPointF(frame.bottomLeft() + QPoint(0, 1)));
        PinnedImagePanel* pin = desk.runtime().pinManager().panels().value(0);
        const auto window = static_cast<Window>(pin->winId());
        const bool clicked = waitFor([&] { return x.isViewable(window) && x.rootGeometry(window) == frame; })
            && movePointerTo(frame.center()) && xdotool({QStringLiteral("click"), QStringLiteral("1")})
            && waitFor([&] { return x.focusWindow() == window; });
        return clicked ? pin : nullptr;
    }
    // Ctrl+0 from the keyboard; the frame the pin then stands in on the screen.
    QRect resetWithKeys(PinnedImagePanel* pin)
    {
        const auto window = static_cast<Window>(pin->winId());
        if (!xdotool({QStringLiteral("key"), QStringLiteral("ctrl+0")})
            || !waitFor([&] { return x.rootGeometry(window).size() == pin->baseSize(); })) {
            return {};
        }
        return x.rootGeometry(window);
    }

    OtherClient x;
    ScreenshotDesktop desk;
    std::unique_ptr<StartedApplication> pattern;
};

TEST_F(CaptureFlow, TheHotkeyOpensTheEditorAndCopyPutsTheRegionOnTheClipboardPixelForPixel)
{
    const QRect client = showPattern(QStringLiteral("quadrants"));
    ASSERT_FALSE(client.isEmpty());
    const QPoint origin = client.topLeft() + QPoint(300, 220);
    ASSERT_TRUE(captureIntoEditor(QRect(origin, QSize(41, 37))));
    EXPECT_EQ(editor()->rootView()->sizeText(), QStringLiteral("41 × 37 px"));
    saveScreen(QStringLiteral("editor.png"));

    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+c")}));
    ASSERT_TRUE(waitFor([&] { return editor() == nullptr; })) << "Copy closes the editor";
    QImage copied;
    ASSERT_TRUE(waitFor([&] { return !(copied = clipboardPng()).isNull(); }));
    ASSERT_EQ(copied.size(), QSize(41, 37));
    for (int y = 0; y < 37; ++y) {
        for (int xx = 0; xx < 41; ++xx) {
            ASSERT_EQ(copied.pixel(xx, y), quadrantPixel(300 + xx, 220 + y)) << xx << "," << y;
        }
    }
}

TEST_F(CaptureFlow, AnArrowAndARedactionAreSavedAtTheCapturesPixelSizeWithNothingLeftUnderTheRedaction)
{
    const QRect client = showPattern(QStringLiteral("quadrants"));
    ASSERT_FALSE(client.isEmpty());
    const QPoint origin = client.topLeft() + QPoint(250, 170);
    ASSERT_TRUE(captureIntoEditor(QRect(origin, QSize(160, 120))));

    ASSERT_TRUE(clickTool(AnnotationTool::arrow));
    ASSERT_TRUE(drag(onCanvas({10, 10}), onCanvas({90, 50})));
    ASSERT_TRUE(waitFor([&] { return editor()->model().shapes().size() == 1; }));
    ASSERT_TRUE(clickTool(AnnotationTool::mosaic));
    ASSERT_TRUE(drag(onCanvas({60, 64}), onCanvas({150, 112})));
    ASSERT_TRUE(waitFor([&] { return editor()->model().shapes().size() == 2; }));
    const auto mosaic = std::get<MosaicShape>(editor()->model().shapes()[1]);

    const QString path = desk.home.path(QStringLiteral("saved"));
    desk.dialogs->saveAnswers.push_back(path);
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+s")}));
    ASSERT_TRUE(waitFor([&] { return editor() == nullptr; })) << "a written file closes the editor";
    ASSERT_EQ(desk.dialogs->saveRequests.size(), 1);
    EXPECT_TRUE(desk.dialogs->saveRequests[0].suggestedName.startsWith(QStringLiteral("Quillmoor-Capture-")));

    const QImage saved(path + QStringLiteral(".png"));
    ASSERT_EQ(saved.size(), QSize(160, 120));
    if (const QString dir = qEnvironmentVariable("QM_SCREENSHOT_DIR"); !dir.isEmpty()) {
        saved.save(QDir(dir).filePath(QStringLiteral("saved-capture.png")));
    }
    const QColor arrowColour = AnnotationColorOption::palette()[0].color;
    EXPECT_EQ(QColor(saved.pixel(50, 30)).rgb(), arrowColour.rgb()) << "on the arrow's shaft";
    // The grid's black lines cross the redaction; none of them is left, and every block
    // (14 px on a capture of one pixel per point) is one colour: nothing finer survives.
    const QRect covered = mosaic.rect.toAlignedRect();
    const int block = 14;
    for (int y = covered.top(); y <= covered.bottom(); ++y) {
        for (int xx = covered.left(); xx <= covered.right(); ++xx) {
            const QRgb pixel = saved.pixel(xx, y);
            ASSERT_NE(pixel, qRgb(0, 0, 0)) << xx << "," << y;
            const QPoint blockStart(std::max(xx - xx % block, covered.left()), std::max(y - y % block, covered.top()));
            ASSERT_EQ(pixel, saved.pixel(blockStart)) << xx << "," << y;
        }
    }
}

TEST_F(CaptureFlow, APinLandsWhereTheCaptureWasAndMovesWithADrag)
{
    const QRect client = showPattern(QStringLiteral("quadrants"));
    ASSERT_FALSE(client.isEmpty());
    const QRect region(client.topLeft() + QPoint(100, 100), QSize(160, 120));
    desk.runtime().captureAndPin();
    ASSERT_TRUE(selecting());
    ASSERT_TRUE(drag(region.topLeft(), region.topLeft() + QPoint(160, 120)));
    ASSERT_TRUE(waitFor([&] { return desk.runtime().pinManager().activeCount() == 1; }));
    PinnedImagePanel* pin = desk.runtime().pinManager().panels().value(0);
    const auto pinWindow = static_cast<Window>(pin->winId());
    ASSERT_TRUE(waitFor([&] { return x.isViewable(pinWindow) && x.rootGeometry(pinWindow) == region; }))
        << "bottom-left on the selection's bottom-left";
    EXPECT_NE(x.focusWindow(), pinWindow) << "a new pin takes no focus";
    saveScreen(QStringLiteral("pin.png"));

    // Past the drag distance the window manager takes the pin; from then on it follows
    // the pointer.
    const QPoint grip = region.center();
    ASSERT_TRUE(movePointerTo(grip) && xdotool({QStringLiteral("mousedown"), QStringLiteral("1")}));
    ASSERT_TRUE(movePointerTo(grip + QPoint(20, 0)));
    ASSERT_TRUE(waitFor([&] {
        xdotool({QStringLiteral("mousemove_relative"), QStringLiteral("--"), QStringLiteral("2"), QStringLiteral("1")});
        return x.rootGeometry(pinWindow).topLeft() != region.topLeft();
    }));
    const QRect moving = x.rootGeometry(pinWindow);
    const QPoint pointer = x.pointerPosition();
    ASSERT_TRUE(movePointerTo(pointer + QPoint(80, 40)));
    EXPECT_TRUE(waitFor([&] { return x.rootGeometry(pinWindow).topLeft() == moving.topLeft() + QPoint(80, 40); }))
        << x.rootGeometry(pinWindow).x() << "," << x.rootGeometry(pinWindow).y();
    ASSERT_TRUE(xdotool({QStringLiteral("mouseup"), QStringLiteral("1")}));
}

// A click gives a pin the keyboard: the shortcuts its menu shows then work.
TEST_F(CaptureFlow, APinClickedTakesTheShortcutsItsMenuShows)
{
    QImage picture(200, 120, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    desk.runtime().pinManager().pin(picture, QSizeF(200, 120), QPointF(300, 400));
    PinnedImagePanel* pin = desk.runtime().pinManager().panels().value(0);
    ASSERT_NE(pin, nullptr);
    const auto pinWindow = static_cast<Window>(pin->winId());
    ASSERT_TRUE(waitFor([&] { return x.isViewable(pinWindow); }));
    ASSERT_TRUE(movePointerTo(x.rootGeometry(pinWindow).center()));
    ASSERT_TRUE(xdotool({QStringLiteral("click"), QStringLiteral("1")}));
    ASSERT_TRUE(waitFor([&] { return x.focusWindow() == pinWindow; }));

    ASSERT_TRUE(xdotool({QStringLiteral("click"), QStringLiteral("4")}));
    ASSERT_TRUE(waitFor([&] { return pin->zoomScale() > 1; }));
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+0")}));
    EXPECT_TRUE(waitFor([&] { return pin->zoomScale() == 1; })) << "Reset Zoom";

    desk.dialogs->saveAnswers.push_back(desk.home.path(QStringLiteral("pinned")));
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+s")}));
    EXPECT_TRUE(waitFor([&] { return QFile::exists(desk.home.path(QStringLiteral("pinned.png"))); })) << "Save PNG";
    desk.runtime().pinManager().closeAll();
}

// Wheel steps come faster than the window system confirms each new size: a step taken
// while it still reports an earlier frame keeps the pin's centre, and the pin zoomed back
// stands exactly where it stood, round after round.
TEST_F(CaptureFlow, WheelStepsAheadOfTheWindowSystemLeaveAPinWhereItStood)
{
    QImage picture(201, 121, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    desk.runtime().pinManager().pin(picture, QSizeF(201, 121), QPointF(300, 500));
    PinnedImagePanel* pin = desk.runtime().pinManager().panels().value(0);
    ASSERT_NE(pin, nullptr);
    const auto pinWindow = static_cast<Window>(pin->winId());
    const QRect before(QPoint(300, 500 - 121), QSize(201, 121));
    ASSERT_TRUE(waitFor([&] { return x.isViewable(pinWindow) && x.rootGeometry(pinWindow) == before; }));

    QRect asked = pin->geometry(); // the frame the last step asked for
    bool zooming = false;          // the pin's own resize, as it asks for a frame
    const auto zoom = [&](const std::function<void()>& change) {
        zooming = true;
        change();
        zooming = false;
        asked = pin->geometry();
    };
    const auto step = [&] { zoom([&] { pin->scrollZoom(1); }); };
    // The wheel turns on as the window system's notice of the first step comes in: the
    // second step asks for a frame it has yet to confirm, and the first frame, reported
    // now, reaches the pin late. A third step comes while the pin stands in that frame.
    enum class Stage {
        firstAsked,
        secondAsked,
        lateSeen,
        done
    } stage = Stage::done;
    int lateSteps = 0;
    ConfigureNoticeSpy notices(static_cast<std::uint32_t>(pinWindow), [&](QSize size) {
        if (stage == Stage::firstAsked && size == asked.size()) {
            stage = Stage::secondAsked;
            step();
        }
    });
    // As a wheel event would: after the notice has been handled whole (a resize comes
    // before the move of the same notice).
    EventSpy resized(pin, QEvent::Resize, [&] {
        if (stage != Stage::secondAsked || zooming || pin->size() == asked.size())
            return;
        stage = Stage::lateSeen;
        QMetaObject::invokeMethod(
            pin,
            [&] {
                if (pin->size() == asked.size())
                    return;
                ++lateSteps;
                step();
            },
            Qt::QueuedConnection);
    });
    const auto settled = [&] {
        return waitFor([&] { return pin->geometry() == asked && x.rootGeometry(pinWindow) == asked; });
    };
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        stage = Stage::firstAsked;
        step();
        ASSERT_TRUE(waitFor([&] { return stage != Stage::firstAsked; }));
        ASSERT_TRUE(settled());
        stage = Stage::done;
        zoom([&] { pin->resetZoom(); });
        ASSERT_TRUE(settled());
        // Read until it holds: the window manager may be mid-way through its own bookkeeping
        // of the frame, which a single reading can catch; a pin that walked never gets there.
        EXPECT_TRUE(waitFor([&] { return x.rootGeometry(pinWindow) == before; }))
            << "the pin walked: " << x.rootGeometry(pinWindow).x() << "," << x.rootGeometry(pinWindow).y();
    }
    EXPECT_GT(lateSteps, 0) << "the pin never stood in a frame reported late";
    desk.runtime().pinManager().closeAll();
}

// The window manager's notice of a resize gives no position: Qt asks the server for it when
// it reads the notice, and by then the window manager may have moved its frame for the next
// wheel step but not yet resized the window. A wheel turn read next finds one step's size at
// the next one's place, a frame no step asked for. It is no move: the pin zoomed back with
// Ctrl+0 stands exactly where it opened, round after round. The window manager is held at
// that moment (its frame put where it was about to go), so the turn comes there every time.
TEST_F(CaptureFlow, AWheelTurnFindingOneStepsSizeAtTheNextOnesPlaceLeavesThePinWhereItStood)
{
    const QRect before(QPoint(300, 400), QSize(400, 100));
    PinnedImagePanel* pin = clickedPin(before);
    ASSERT_NE(pin, nullptr);
    const auto pinWindow = static_cast<Window>(pin->winId());
    const auto windowManager = desktopProcess("openbox");
    ASSERT_TRUE(windowManager) << "no openbox on this display";
    const auto resume = qScopeGuard([&] { ::kill(static_cast<pid_t>(*windowManager), SIGCONT); });
    // Moves the window manager's frame of the pin, as the window manager itself would.
    const auto moveFrame = [&](QPoint pinAt) {
        const Window frame = x.topLevelOf(pinWindow);
        const QPoint offset = x.rootGeometry(pinWindow).topLeft() - x.rootGeometry(frame).topLeft();
        XSetWindowAttributes unmanaged{};
        unmanaged.override_redirect = True;
        XChangeWindowAttributes(x.display(), frame, CWOverrideRedirect, &unmanaged);
        XMoveWindow(x.display(), frame, pinAt.x() - offset.x(), pinAt.y() - offset.y());
        unmanaged.override_redirect = False;
        XChangeWindowAttributes(x.display(), frame, CWOverrideRedirect, &unmanaged);
        XSync(x.display(), False);
    };

    enum class Stage {
        idle,
        firstAsked,
        turnSent
    } stage = Stage::idle;
    QRect first;
    QRect second;
    std::optional<QRect> seenByTheTurn;
    // The first step's notice, before Qt reads it: the second step is asked for (fast steps
    // come before their notices), the window manager stops having moved its frame for it but
    // not yet resized the window, and the wheel turns once more.
    ConfigureNoticeSpy notices(static_cast<std::uint32_t>(pinWindow), [&](QSize size) {
        if (stage != Stage::firstAsked || size != first.size())
            return;
        stage = Stage::turnSent;
        ::kill(static_cast<pid_t>(*windowManager), SIGSTOP);
        const QDeadlineTimer limit(8000);
        while (!processStopped(*windowManager) && !limit.hasExpired()) { }
        pin->scrollZoom(1);
        second = pin->geometry();
        moveFrame(second.topLeft());
        ASSERT_TRUE(xdotool({QStringLiteral("click"), QStringLiteral("4")}));
    });
    EventSpy wheel(pin, QEvent::Wheel, [&] {
        if (stage == Stage::turnSent && !seenByTheTurn)
            seenByTheTurn = pin->geometry();
    });
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        seenByTheTurn.reset();
        stage = Stage::firstAsked;
        pin->scrollZoom(1);
        first = pin->geometry();
        ASSERT_TRUE(waitFor([&] { return seenByTheTurn.has_value(); }));
        stage = Stage::idle;
        ::kill(static_cast<pid_t>(*windowManager), SIGCONT);
        ASSERT_EQ(*seenByTheTurn, QRect(second.topLeft(), first.size())) << "the turn came at another frame";
        EXPECT_EQ(resetWithKeys(pin), before);
    }
    desk.runtime().pinManager().closeAll();
}

// A pin dragged between zooms zooms about where the drag left it.
TEST_F(CaptureFlow, APinDraggedBetweenZoomsZoomsAboutItsNewPlace)
{
    const QRect before(QPoint(300, 400), QSize(400, 100));
    PinnedImagePanel* pin = clickedPin(before);
    ASSERT_NE(pin, nullptr);
    const auto pinWindow = static_cast<Window>(pin->winId());
    // Turned, and the pin at the size of its zoom on the screen.
    const auto turnWheel = [&](int notches) {
        const double zoom = pin->zoomScale() * std::pow(1.06, notches);
        const QSize size(qRound(before.width() * zoom), qRound(before.height() * zoom));
        return xdotool({QStringLiteral("click"), QStringLiteral("--repeat"), QString::number(notches),
                        QStringLiteral("--delay"), QStringLiteral("1"), QStringLiteral("4")})
            && waitFor([&] {
                   return std::abs(pin->zoomScale() - zoom) < 1e-9 && x.rootGeometry(pinWindow).size() == size;
               });
    };
    ASSERT_TRUE(turnWheel(3));

    const QRect zoomed = x.rootGeometry(pinWindow);
    ASSERT_TRUE(movePointerTo(zoomed.center()) && xdotool({QStringLiteral("mousedown"), QStringLiteral("1")}));
    ASSERT_TRUE(movePointerTo(zoomed.center() + QPoint(20, 0)));
    ASSERT_TRUE(waitFor([&] {
        xdotool({QStringLiteral("mousemove_relative"), QStringLiteral("--"), QStringLiteral("2"), QStringLiteral("1")});
        return x.rootGeometry(pinWindow).topLeft() != zoomed.topLeft();
    }));
    ASSERT_TRUE(movePointerTo(x.pointerPosition() + QPoint(80, 40)));
    ASSERT_TRUE(xdotool({QStringLiteral("mouseup"), QStringLiteral("1")}));
    // Told of the drag's end: Qt's frame is the pin's place on the screen again.
    ASSERT_TRUE(waitFor([&] {
        return x.rootGeometry(pinWindow) != zoomed && pin->geometry() == x.rootGeometry(pinWindow);
    }));
    const QPointF dragged = QRectF(x.rootGeometry(pinWindow)).center();

    ASSERT_TRUE(turnWheel(2));
    const QRect reset = resetWithKeys(pin);
    ASSERT_EQ(reset.size(), before.size());
    EXPECT_LE(std::abs(QRectF(reset).center().x() - dragged.x()), 0.5) << reset.x();
    EXPECT_LE(std::abs(QRectF(reset).center().y() - dragged.y()), 0.5) << reset.y();
    desk.runtime().pinManager().closeAll();
}

TEST_F(CaptureFlow, TheEditorAndPinsStayInSightOnEveryVirtualDesktop)
{
    const auto currentDesktop = [&] { return x.windowList(x.root(), "_NET_CURRENT_DESKTOP"); };
    ASSERT_TRUE(xdotool({QStringLiteral("set_num_desktops"), QStringLiteral("2")}));
    ASSERT_TRUE(waitFor([&] { return x.windowList(x.root(), "_NET_NUMBER_OF_DESKTOPS") == std::vector<Window>{2}; }));
    QImage picture(200, 120, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    AnnotationCanvasWindowController editor(picture, QSizeF(200, 120), *desk.coordinator, desk.runtime().ocrService(),
                                            desk.runtime().pinManager(), [] {});
    editor.show();
    desk.runtime().pinManager().pin(picture, QSizeF(200, 120), QPointF(40, 300));
    const Window windows[] = {static_cast<Window>(editor.window()->winId()),
                              static_cast<Window>(desk.runtime().pinManager().panels().value(0)->winId())};
    for (const Window window : windows) {
        ASSERT_TRUE(waitFor([&] { return x.isViewable(window); }));
    }
    for (const int desktop : {1, 0}) {
        ASSERT_TRUE(xdotool({QStringLiteral("set_desktop"), QString::number(desktop)}));
        ASSERT_TRUE(waitFor([&] { return currentDesktop() == std::vector<Window>{static_cast<Window>(desktop)}; }));
        for (const Window window : windows) {
            EXPECT_TRUE(waitFor([&] { return x.isViewable(window); })) << "on desktop " << desktop;
            const std::vector<Window> desktop = x.windowList(window, "_NET_WM_DESKTOP");
            ASSERT_EQ(desktop.size(), 1u);
            EXPECT_EQ(static_cast<std::uint32_t>(desktop.front()), 0xFFFFFFFFu) << "all desktops";
        }
    }
    editor.close();
    desk.runtime().pinManager().closeAll();
    ASSERT_TRUE(xdotool({QStringLiteral("set_num_desktops"), QStringLiteral("1")}));
}

TEST_F(CaptureFlow, RecognitionReadsRenderedEnglishAndChinese)
{
    const QRect client = showPattern(QStringLiteral("text"));
    ASSERT_FALSE(client.isEmpty());
    VisionOCRService& ocr = desk.runtime().ocrService();
    const struct {
        QRect rect; // in the window
        const char* text;
    } lines[] = {
        {{10, 12, 320, 120}, "Total\n合计"},
        {{10, 132, 420, 70}, "這是一個測試"},
        {{10, 202, 600, 70}, "Invoice 2024 发票 total"},
    };
    for (const auto& line : lines) {
        QSignalSpy finished(&ocr, &VisionOCRService::requestFinished);
        desk.runtime().captureAndOCR();
        ASSERT_TRUE(selecting());
        const QPoint from = client.topLeft() + line.rect.topLeft();
        ASSERT_TRUE(drag(from, from + QPoint(line.rect.width(), line.rect.height())));
        ASSERT_TRUE(waitFor([&] { return finished.count() == 1; }, 60000));
        EXPECT_EQ(clipboardText(), QString::fromUtf8(line.text));
        ASSERT_NE(ocr.resultView(), nullptr);
        EXPECT_EQ(ocr.resultView()->text(), QString::fromUtf8(line.text));
        if (line.rect.top() == 12) {
            EXPECT_EQ(ocr.resultView()->countsText(), QStringLiteral("2 lines · 8 chars · Copied"));
            ASSERT_TRUE(waitFor([&] { return ocr.popoverController()->isVisible(); }));
            saveScreen(QStringLiteral("ocr-result.png"));
        }
        // Gone from the screen before the next still is taken.
        ocr.dismissPopover();
        QWidget* panel = ocr.popoverController()->panel();
        ASSERT_TRUE(waitFor([&] { return !x.isViewable(static_cast<Window>(panel->winId())); }));
    }
}

} // namespace
} // namespace qm::e2e
