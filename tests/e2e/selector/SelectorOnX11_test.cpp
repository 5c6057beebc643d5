// The region selector on the real desktop: overlays over the screen, a drag with the
// real pointer, the keyboard and pointer grabs, and window mode over another
// application's window, which no click that ends a selection reaches. With
// QM_SCREENSHOT_DIR set, the overlay is saved there as selector-region.png and
// selector-window.png for a look by eye.

#include "app/App/CaptureRegionSelector.hpp"
#include "app/App/SelectorOverlayWindow.hpp"
#include "core/I18n/LocalizationManager.hpp"
#include "e2e/DesktopTools.hpp"
#include "platform/x11/X11PanelWindowing.hpp"
#include "platform/x11/X11ScreenCapture.hpp"
#include "platform/x11/X11WindowServer.hpp"
#include "support/Patience.hpp"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QProcess>
#include <gtest/gtest.h>

#include "e2e/PatternWindow.hpp"

// Xlib last: its macros clash with Qt names.
#include "e2e/ButtonRecordingWindow.hpp"

namespace qm::e2e {
namespace {

// Runs the region selector against the real X server, with a second process showing a known
// pattern as the window to capture. The constructor starts that process and waits until it is
// painted, which `ready` reports; tests that need the window assert it first. A test then begins a
// selection, drives it with xdotool and waits for the callback to append to `results`. The
// separate X client checks what other programs would experience: grabs, stacking and button
// events. Input arrives asynchronously, so steps that depend on it wait for the state they need.
class SelectorOnX11 : public ::testing::Test {
protected:
    // The pattern comes from this same executable, started again with other arguments. Failures
    // are kept in `ready`, as gtest's ASSERT macros cannot be used in a constructor.
    SelectorOnX11()
        : pattern(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--pattern-window"), QStringLiteral("quadrants")})
    {
        if (const auto w = pattern.waitForWindow(x)) {
            window = *w;
            // The window manager sets _NET_FRAME_EXTENTS, four widths, on a window it manages.
            // Waiting for it means that the decorations are accounted for before positions are
            // read.
            ready = QTest::qWaitFor(
                [&] { return x.windowList(window, "_NET_FRAME_EXTENTS").size() == 4 && x.isViewable(window); }, 5000);
            // Painted: inside the first cell it is red.
            ready = ready
                && QTest::qWaitFor(
                        [&] {
                            // Reads a single screen pixel 8 pixels right of and below the window's
                            // corner. The position is asked for anew on each try, so a window that
                            // is still being moved does no harm.
                            const QRect g = x.rootGeometry(window);
                            return capture
                                       .capture(capture.displays().value(0).id,
                                                QRectF(g.topLeft() + QPoint(8, 8), QSizeF(1, 1)), QSize(1, 1))
                                       .pixel(0, 0)
                                == quadrantPixel(8, 8);
                        },
                        5000);
        }
    }
    // Ends a selection that a failed assertion left open. It happens here because `results` is
    // declared after `selector` and so is destroyed before it, while the selection's callback
    // appends to that list.
    ~SelectorOnX11() override { selector.cancel(); }

    // Results are added to the list, never replaced: a test that begins more than one selection
    // has to clear it first, or results[0] would be the old one.
    void begin(CaptureSelectorMode mode, bool allowWindows)
    {
        selector.beginSelection(mode, allowWindows,
                                [this](const CaptureSelectionResult& result) { results.append(result); });
    }
    // A grab window that exists may not be on the screen yet, so the X server is asked as well.
    // Input sent before that could miss the overlay.
    bool presenting()
    {
        return QTest::qWaitFor(
            [&] { return selector.grabWindow() && x.isViewable(static_cast<Window>(selector.grabWindow()->winId())); },
            5000);
    }

    // Moves the pointer and waits until the overlay has seen it get there: moves made
    // while the event loop waits for xdotool reach Qt as one.
    bool pointerMovedTo(QPoint p)
    {
        return movePointerTo(p)
            && QTest::qWaitFor(
                   [&] {
                       // The canvas keeps the cursor relative to its display, while `p` is a
                       // position on the whole desktop; adding the display's corner makes the two
                       // comparable. On a display starting at x = 100, a local 50 is 150.
                       const SelectorCanvasView* canvas = selector.overlays().value(0)->canvas();
                       return canvas->cursorLocation() + canvas->display().frame.topLeft() == QPointF(p);
                   },
                   3000);
    }

    // Begins a selection that may pick windows, turns window mode on with Tab and brings
    // the pointer to `p` with moves the overlay sees: the hover follows moves only.
    bool windowModeWithPointerAt(QPoint p)
    {
        begin(CaptureSelectorMode::recorder, true);
        // The pointer first stops 20 pixels up and left of `p`. If it already rested on `p`, going
        // there directly would cause no motion, and the hover would not be updated.
        return presenting() && xdotool({QStringLiteral("key"), QStringLiteral("Tab")})
            && QTest::qWaitFor([&] { return selector.isWindowMode(); }, 3000) && pointerMovedTo(p - QPoint(20, 20))
            && pointerMovedTo(p);
    }
    // Waits for the hover to name this window; until something is hovered the optional is empty
    // and the wait goes on.
    bool hovers(Window hovered)
    {
        return QTest::qWaitFor(
            [&] {
                const auto& hover = selector.overlays().value(0)->canvas()->hoveredWindow();
                return hover && hover->window.id == hovered;
            },
            3000);
    }

    OtherClient x;
    StartedApplication pattern;
    Window window = 0;
    bool ready = false;
    X11ScreenCapture capture;
    X11PanelWindowing windowing;
    X11WindowServer windows;
    LocalizationManager texts{AppLanguage::en};
    // Takes its services from the members above, which therefore have to be declared first: they
    // are built before the selector and destroyed after it.
    CaptureRegionSelector selector{capture, windowing, &windows, texts};
    QList<CaptureSelectionResult> results;
};

TEST_F(SelectorOnX11, ADragWithThePointerGivesThePixelsThatWereOnTheScreen)
{
    ASSERT_TRUE(ready);
    const QRect client = x.rootGeometry(window);
    ASSERT_TRUE(movePointerTo(client.topLeft() + QPoint(8, 8)));
    begin(CaptureSelectorMode::screenshot, false);
    ASSERT_TRUE(presenting());
    // Another client can take neither the keyboard nor the pointer now.
    EXPECT_EQ(XGrabKeyboard(x.display(), x.root(), False, GrabModeAsync, GrabModeAsync, CurrentTime), AlreadyGrabbed);
    // The X server answers AlreadyGrabbed only when a different client holds the grab, so this
    // reply shows that the selector's connection has the pointer.
    EXPECT_EQ(XGrabPointer(x.display(), x.root(), False, ButtonPressMask, GrabModeAsync, GrabModeAsync, 0L, 0L,
                           CurrentTime),
              AlreadyGrabbed);
    // An override-redirect window is left alone by the window manager, which neither decorates nor
    // places it.
    EXPECT_TRUE(x.isOverrideRedirect(static_cast<Window>(selector.grabWindow()->winId())));

    const QPoint from = client.topLeft() + QPoint(300, 220);
    const QPoint to = from + QPoint(41, 37);
    ASSERT_TRUE(movePointerTo(from));
    ASSERT_TRUE(xdotool({QStringLiteral("mousedown"), QStringLiteral("1")}));
    ASSERT_TRUE(movePointerTo(from + QPoint(20, 20)));
    ASSERT_TRUE(movePointerTo(to));
    // The drag must have reached the overlay before the picture is taken and the button released.
    ASSERT_TRUE(QTest::qWaitFor([&] { return selector.overlays().value(0)->canvas()->dragRect().has_value(); },
                                qm::test::patienceMs));
    EXPECT_TRUE(saveScreen(QStringLiteral("selector-region.png")));
    ASSERT_TRUE(xdotool({QStringLiteral("mouseup"), QStringLiteral("1")}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !results.isEmpty(); }, qm::test::patienceMs));

    const auto* region = std::get_if<SelectedRegion>(&results[0]);
    ASSERT_NE(region, nullptr);
    // QRectF treats the two points as edges, so 300 to 341 is a width of 41, matching the cropped
    // image below. A QRect made from the same points would count the last pixel too and give 42.
    EXPECT_EQ(region->localRect, QRectF(from, to));
    ASSERT_EQ(region->croppedImage.size(), QSize(41, 37));
    for (int y = 0; y < 37; ++y) {
        for (int xx = 0; xx < 41; ++xx) {
            // Pixel (0, 0) of the crop has to be pixel (300, 220) of the pattern. An exact match
            // also shows that nothing the overlay draws has got into the image.
            ASSERT_EQ(region->croppedImage.pixel(xx, y), quadrantPixel(300 + xx, 220 + y)) << xx << "," << y;
        }
    }
    EXPECT_EQ(XGrabKeyboard(x.display(), x.root(), False, GrabModeAsync, GrabModeAsync, CurrentTime), GrabSuccess)
        << "the grabs end with the selection";
    // The successful check above has itself grabbed the keyboard. It must be given back, or the
    // keys of later tests would go to this client.
    XUngrabKeyboard(x.display(), CurrentTime);
    // Xlib queues requests; this sends the release and waits until the server has handled it.
    XSync(x.display(), False);
}

TEST_F(SelectorOnX11, ADragFromCornerToCornerTakesTheWholeScreen)
{
    ASSERT_TRUE(ready);
    ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), QStringLiteral("0"), QStringLiteral("0")}));
    begin(CaptureSelectorMode::screenshot, false);
    ASSERT_TRUE(presenting());
    const QRect screen = capture.displays().value(0).frame;
    // The pointer goes no further than the last pixel, however far it is pushed.
    ASSERT_TRUE(xdotool({QStringLiteral("mousedown"), QStringLiteral("1")}));
    ASSERT_TRUE(movePointerTo(screen.center()));
    ASSERT_TRUE(movePointerTo(screen.bottomRight() + QPoint(50, 50)));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const auto drag = selector.overlays().value(0)->canvas()->dragRect();
            // Tells the second move from the first. On a screen 1280 wide the centre is at x =
            // 639, which is not more than 640, so only the move towards the far corner satisfies
            // this.
            return drag && drag->width() > screen.width() / 2;
        },
        3000));
    ASSERT_TRUE(xdotool({QStringLiteral("mouseup"), QStringLiteral("1")}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !results.isEmpty(); }, qm::test::patienceMs));
    const auto* region = std::get_if<SelectedRegion>(&results[0]);
    ASSERT_NE(region, nullptr);
    // On a screen 1280 wide the pointer stops at 1279, yet the region has to be 1280 wide: a drag
    // that ends on the last pixel includes it.
    EXPECT_EQ(region->localRect, QRectF(QPointF(0, 0), QSizeF(screen.size())));
    EXPECT_EQ(region->croppedImage.size(), screen.size());
}

TEST_F(SelectorOnX11, EscapeAndARightClickCancel)
{
    // Both ways of cancelling run in the same fixture, so the second round also shows that a
    // selection can begin again after a cancelled one.
    for (const bool escape : {true, false}) {
        results.clear();
        begin(CaptureSelectorMode::screenshot, false);
        ASSERT_TRUE(presenting());
        ASSERT_TRUE(escape ? xdotool({QStringLiteral("key"), QStringLiteral("Escape")})
                           : xdotool({QStringLiteral("mousemove"), QStringLiteral("500"), QStringLiteral("500"),
                                      QStringLiteral("click"), QStringLiteral("3")}));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !results.isEmpty(); }, qm::test::patienceMs));
        EXPECT_TRUE(std::holds_alternative<SelectionCancelled>(results[0]));
        // By the time the result has been delivered, the overlays must be gone as well.
        EXPECT_TRUE(selector.overlays().isEmpty());
    }
}

TEST_F(SelectorOnX11, TabPicksTheWindowUnderThePointer)
{
    ASSERT_TRUE(ready);
    const QRect client = x.rootGeometry(window);
    ASSERT_TRUE(windowModeWithPointerAt(client.center()));
    ASSERT_TRUE(hovers(window));
    EXPECT_EQ(selector.overlays().value(0)->canvas()->hoveredWindow()->localRect, QRectF(client))
        << "the window without openbox's decorations is highlighted";
    EXPECT_TRUE(saveScreen(QStringLiteral("selector-window.png")));
    ASSERT_TRUE(xdotool({QStringLiteral("click"), QStringLiteral("1")}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !results.isEmpty(); }, qm::test::patienceMs));
    const auto* chosen = std::get_if<SelectedWindow>(&results[0]);
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen->window.id, window);
    EXPECT_EQ(chosen->frame, QRectF(client)) << "what a recording of it shows";
}

// A press that ends the selection leaves neither itself nor its release to the window
// underneath, and Qt sees the button come up.
TEST_F(SelectorOnX11, APickOrARightClickLetsNoButtonThroughToTheWindowUnderneath)
{
    ASSERT_TRUE(ready);
    ButtonRecordingWindow under(x, QRect(700, 120, 420, 320));
    // As for the pattern, waits until the window manager has framed the window, so that the centre
    // computed next stays where it is.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return x.isViewable(under.window()) && x.windowList(under.window(), "_NET_FRAME_EXTENTS").size() == 4; },
        5000));
    const QRect client = x.rootGeometry(under.window());
    // A quick click is released before we read its press; a slow one after.
    const struct {
        Qt::MouseButton qtButton;
        const char* button;
        bool quick;
        bool picks;
    } clicks[] = {
        {Qt::LeftButton, "1", true, true}, {Qt::LeftButton, "1", false, true}, {Qt::RightButton, "3", false, false}};
    for (const auto& click : clicks) {
        SCOPED_TRACE(testing::Message() << "button " << click.button << (click.quick ? " quick" : " slow"));
        results.clear();
        ASSERT_TRUE(windowModeWithPointerAt(client.center()));
        ASSERT_TRUE(hovers(under.window()));
        const QString button = QString::fromLatin1(click.button);
        if (click.quick) {
            // Press and release come from one xdotool run, so both may be waiting before the
            // selector handles the press.
            ASSERT_TRUE(xdotool({QStringLiteral("click"), button}));
        } else {
            ASSERT_TRUE(xdotool({QStringLiteral("mousedown"), button}));
            // Holds the release back until Qt has registered the press, which makes this the slow
            // case: the button comes up only after the selector could act on the press.
            ASSERT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::mouseButtons() & click.qtButton; },
                                        qm::test::patienceMs));
            ASSERT_TRUE(xdotool({QStringLiteral("mouseup"), button}));
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return !results.isEmpty(); }, qm::test::patienceMs));
        if (click.picks) {
            const auto* chosen = std::get_if<SelectedWindow>(&results[0]);
            ASSERT_NE(chosen, nullptr);
            EXPECT_EQ(chosen->window.id, under.window());
        } else {
            EXPECT_TRUE(std::holds_alternative<SelectionCancelled>(results[0]));
        }
        // Neither half of the click may arrive here. A release alone would count too, for instance
        // if the grab ended between the press and the release.
        EXPECT_TRUE(under.buttonEvents().empty());
        EXPECT_EQ(QGuiApplication::mouseButtons(), Qt::NoButton) << "the next selection starts with none held";
    }
}

TEST_F(SelectorOnX11, WindowModeOffersOnlyWindowsOfTheDesktopOnScreen)
{
    ASSERT_TRUE(ready);
    const QRect client = x.rootGeometry(window);
    ASSERT_TRUE(xdotool({QStringLiteral("set_num_desktops"), QStringLiteral("2")}));
    // Puts the desktop count back even when an assertion leaves the test early. Being declared
    // before `logo`, it is destroyed after it.
    struct OneDesktopAgain {
        ~OneDesktopAgain() { xdotool({QStringLiteral("set_num_desktops"), QStringLiteral("1")}); }
    } restore;
    // A window of the second desktop, made after the pattern and so stacked above it.
    StartedApplication logo(
        QStringLiteral("/usr/bin/xlogo"),
        {QStringLiteral("-geometry"),
         QStringLiteral("300x300+%1+%2").arg(client.center().x() - 150).arg(client.center().y() - 150)});
    // The logo is 300 pixels square and starts 150 left of and above the pattern's centre, so its
    // middle falls on the very point where the pointer will go.
    const auto hidden = logo.waitForWindowOfClass(x, QStringLiteral("XLogo"));
    ASSERT_TRUE(hidden);
    ASSERT_TRUE(QTest::qWaitFor([&] { return x.isViewable(*hidden); }, qm::test::patienceMs));
    // xdotool numbers desktops from 0, so 1 is the second one.
    ASSERT_TRUE(xdotool({QStringLiteral("set_desktop_for_window"), QString::number(*hidden), QStringLiteral("1")}));
    // A window on a desktop that is not shown stops being viewable, which tells that the move has
    // taken effect.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !x.isViewable(*hidden); }, qm::test::patienceMs));
    const auto stacking = x.windowList(x.root(), "_NET_CLIENT_LIST_STACKING");
    // The list runs from the bottom window to the top one, so a later place is a higher one. This
    // secures the premise: a choice made by stacking alone would pick the hidden window.
    ASSERT_GT(std::find(stacking.begin(), stacking.end(), *hidden),
              std::find(stacking.begin(), stacking.end(), window));

    ASSERT_TRUE(windowModeWithPointerAt(client.center()));
    ASSERT_TRUE(hovers(window));
    // The hover tells only what lies under the pointer; the list is checked too, so that the
    // hidden window is not on offer anywhere.
    for (const SelectableWindow& offered : selector.selectableWindows())
        EXPECT_NE(offered.id, *hidden);
    ASSERT_TRUE(xdotool({QStringLiteral("click"), QStringLiteral("1")}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !results.isEmpty(); }, qm::test::patienceMs));
    const auto* chosen = std::get_if<SelectedWindow>(&results[0]);
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen->window.id, window) << "the window on the screen, not the one of the other desktop";
}

} // namespace
} // namespace qm::e2e
