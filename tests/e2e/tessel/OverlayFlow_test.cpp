// The grid module end to end: its hot key, a real drag over the overlay's canvas, the
// preview on the screen, and the curated presets' hot keys, each checked against the
// target window's outer frame as the window manager gives it.

#include "app/App/FloatingPanelController.hpp"
#include "app/App/TargetAppTracker.hpp"
#include "app/Modules/Tessel/TesselInteractiveCanvas.hpp"
#include "app/Modules/Tessel/TesselPresets.hpp"
#include "app/Modules/Tessel/TesselPreviewWindowController.hpp"

#include <gtest/gtest.h>

#include "TesselDesktop.hpp"

// Xlib last: its macros clash with Qt names.
#include "TesselE2E.hpp"

namespace qm::e2e {
namespace {

// Gives failure messages a readable rectangle: QRect(0, 0, 640, 770) becomes "0,0 640×770", corner
// first, then size.
QString describe(const QRect& r)
{
    return QStringLiteral("%1,%2 %3×%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Each test gets its own desktop and starts the module itself through startModule(), so that it
// can first save the presets it wants. Windows are judged by their outer frame, decorations
// included, as read over the separate X connection.
class OverlayFlow : public ::testing::Test {
protected:
    // What a test wants in the stored data goes through desk.seed before this call; calls that
    // need the running module, such as updateWindowGap(), come after it.
    void startModule()
    {
        desk.make();
        desk.coordinator->startEnabledModules();
    }
    // The test window, active and remembered as the target.
    bool focus(const TestWindow& window)
    {
        activate(x, window.window());
        // An active window is not enough: the hot keys act on the application the tracker
        // remembers, and the tracker learns of the change only while the event loop runs. There
        // may be no remembered application yet, hence the check before the process is compared.
        return waitUntil([&] {
            const auto& last = desk.runtime().tracker()->lastExternalApplication();
            return last && last->process.pid == window.pid();
        });
    }
    // The window manager moves windows in its own time, so the frame is polled. On a timeout the
    // frame is read afresh for the message, and the false result makes the caller's own
    // expectation fail as well, which shows the line it came from.
    bool frameBecomes(Window window, const QRect& expected)
    {
        const bool ok = waitUntil([&] { return outerFrame(x, window) == expected; });
        if (!ok) {
            ADD_FAILURE() << "expected " << describe(expected).toStdString() << ", got "
                          << describe(outerFrame(x, window)).toStdString();
        }
        return ok;
    }
    // A point of the canvas in root coordinates: the middle of an evenly divided cell.
    QPoint cellCentre(int col, int row)
    {
        // Needs an open overlay whose canvas already has its final size; callers wait for both
        // first.
        TesselInteractiveCanvas* canvas = desk.overlay()->canvas();
        // Divided as doubles, so a canvas that is no exact multiple of its cells still gives true
        // middles. With a width of 420 and 8 columns a cell is 52.5 wide, and column 1 has its
        // middle at 78.75, passed on as 78.
        const double w = canvas->width() / static_cast<double>(canvas->cols());
        const double h = canvas->height() / static_cast<double>(canvas->rows());
        return canvas->mapToGlobal(QPoint(static_cast<int>((col + 0.5) * w), static_cast<int>((row + 0.5) * h)));
    }
    static QStringList at(QPoint p) { return {QString::number(p.x()), QString::number(p.y())}; }

    OtherClient x;
    TesselDesktop desk;
};

TEST_F(OverlayFlow, TheHotkeyOpensTheOverlayAndADragTilesTheWindowOntoTheCells)
{
    startModule();
    // The same 8 has to go into expectedX11() below, or the expected frame and the tiled one
    // differ by the gap.
    desk.runtime().updateWindowGap(8);
    TestWindow window(x, QStringLiteral("QmOverlayA"));
    ASSERT_TRUE(window.isValid());
    ASSERT_TRUE(focus(window));

    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+g")}));
    ASSERT_TRUE(waitUntil([&] { return desk.runtime().panelController()->isVisible() && desk.overlay(); }));
    // The panel holds the keyboard but the user's window stays active.
    EXPECT_EQ(x.activeWindow(), window.window());
    TesselOverlayView* view = desk.overlay();
    // A canvas that is visible but not yet laid out would give cell centres in the wrong place, so
    // a plausible width is awaited too.
    ASSERT_TRUE(waitUntil([&] { return view->canvas()->isVisible() && view->canvas()->width() > 100; }));

    const QPoint from = cellCentre(1, 1);
    const QPoint to = cellCentre(3, 2);
    ASSERT_TRUE(xdotool(QStringList{QStringLiteral("mousemove")} + at(from)));
    // Press and release are separate commands, so the button stays down while the preview is
    // examined in between.
    ASSERT_TRUE(xdotool({QStringLiteral("mousedown"), QStringLiteral("1")}));
    ASSERT_TRUE(xdotool(QStringList{QStringLiteral("mousemove")} + at(to)));
    // Column, row, columns, rows, then the grid's own size. The drag covers columns 1 to 3 and
    // rows 1 to 2, both ends included, which makes 3 × 2 cells from cell (1, 1) of an 8 × 6 grid.
    const TesselGridSelection expected(1, 1, 3, 2, 8, 6);
    const QRect target = desk.expectedX11(expected, 8);
    // While the button is held the preview shows the frame on the real screen.
    ASSERT_TRUE(waitUntil([&] { return view->canvas()->activeGridSelection() == expected; }));
    ASSERT_TRUE(waitUntil([&] { return desk.runtime().previewController()->isShown(); }));
    EXPECT_EQ(desk.runtime().previewController()->previewFrame(), target);
    // The badge gives the frame's size in pixels, with the gap already taken off, and then the
    // cells spanned.
    EXPECT_EQ(desk.runtime().previewController()->badgeText(),
              QStringLiteral(" %1 × %2  (3×2) ").arg(target.width()).arg(target.height()));
    ASSERT_TRUE(xdotool({QStringLiteral("mouseup"), QStringLiteral("1")}));

    EXPECT_TRUE(frameBecomes(window.window(), target));
    EXPECT_TRUE(waitUntil([&] { return !desk.runtime().panelController()->isVisible(); }));
    EXPECT_TRUE(waitUntil([&] { return !desk.runtime().previewController()->window()->isVisible(); }));
    EXPECT_EQ(desk.runtime().lastGridSelection(), expected);
}

TEST_F(OverlayFlow, DigitKeysApplyPresetsAndEscapeCloses)
{
    desk.seed.saveTesselPresets(TesselPresets::curatedDefaultPresets()).has_value();
    startModule();
    TestWindow window(x, QStringLiteral("QmOverlayB"));
    ASSERT_TRUE(window.isValid());
    ASSERT_TRUE(focus(window));

    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+g")}));
    ASSERT_TRUE(waitUntil([&] { return desk.runtime().panelController()->isVisible(); }));
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("Escape")}));
    ASSERT_TRUE(waitUntil([&] { return !desk.runtime().panelController()->isVisible(); }));
    // A hidden panel can still be dismissing; the next hot key is sent once that is over.
    EXPECT_TRUE(waitUntil([&] { return !desk.runtime().panelController()->isDismissing(); }));

    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+g")}));
    ASSERT_TRUE(waitUntil([&] { return desk.runtime().panelController()->isVisible(); }));
    // The keyboard grab may come a moment after the panel shows.
    ASSERT_TRUE(waitUntil([&] {
        // Until the panel has the grab, a key goes to the user's window, which stays active, and
        // the "2" below would be lost to it.
        return desk.coordinator->platform().panelWindowing->keyboardGrabWindow()
            == desk.runtime().panelController()->panel();
    }));
    // Digits count from 1, so "2" takes the preset at index 1. Its three columns from column 3 of
    // 6 give 640,0 640×770.
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("2")})); // "Right Half"
    EXPECT_TRUE(frameBecomes(window.window(), desk.expectedX11(TesselGridSelection(3, 0, 3, 4, 6, 4), 0)));
}

// Ties a hot key to a position in the curated list, so a change in that list's order must be
// followed here.
struct PresetKey {
    const char* keys;
    int preset;
};

TEST_F(OverlayFlow, EachCuratedPresetHotkeyGivesItsFrame)
{
    desk.seed.saveTesselPresets(TesselPresets::curatedDefaultPresets()).has_value();
    startModule();
    TestWindow window(x, QStringLiteral("QmPresets"));
    ASSERT_TRUE(window.isValid());
    ASSERT_TRUE(focus(window));
    const QList<TesselPreset> presets = desk.runtime().presets();
    const PresetKey keys[] = {
        {"ctrl+alt+Left", 0}, {"ctrl+alt+Right", 1}, {"ctrl+alt+c", 2},
        {"ctrl+alt+Up", 3},   {"ctrl+alt+Down", 4},  {"ctrl+alt+Return", 5},
    };
    const int visibleBottom = 800 - 30; // tint2's strut
    // One window goes through all the presets. Neighbouring entries need different frames: with
    // equal ones the check would pass at once, even if the second key did nothing.
    for (const PresetKey& k : keys) {
        ASSERT_TRUE(xdotool({QStringLiteral("key"), QString::fromLatin1(k.keys)}));
        const TesselRange range = TesselPresets::rangeOf(presets[k.preset]);
        // A preset's range is either a grid or a freeform selection; the visit picks the matching
        // expectedX11().
        const QRect expected = std::visit([&](const auto& s) { return desk.expectedX11(s, 0); }, range);
        EXPECT_TRUE(frameBecomes(window.window(), expected)) << k.keys;
        // Sums y and height because QRect::bottom() is one less than that edge.
        EXPECT_LE(expected.y() + expected.height(), visibleBottom) << k.keys;
    }
    // Each preset's frame, in X11 terms on the 1280 × 770 visible frame.
    EXPECT_EQ(desk.expectedX11(TesselGridSelection(0, 0, 3, 4, 6, 4), 0), QRect(0, 0, 640, 770));
    // Two of four rows from row 2: 770 / 4 × 2 = 385, for the top as for the height.
    EXPECT_EQ(desk.expectedX11(TesselGridSelection(0, 2, 6, 2, 6, 4), 0), QRect(0, 385, 1280, 385));
    // Fractions of the visible frame: 0.15 × 1280 = 192, 0.7 × 1280 = 896 and 0.9 × 770 = 693; the
    // top, 0.05 × 770 = 38.5, comes out as 38.
    EXPECT_EQ(desk.expectedX11(TesselFreeformSelection(0.15, 0.05, 0.7, 0.9), 0), QRect(192, 38, 896, 693));
}

TEST_F(OverlayFlow, AWindowWhoseClientGivesNoProcessIsTiledToo)
{
    desk.seed.saveTesselPresets(TesselPresets::curatedDefaultPresets()).has_value();
    startModule();
    // A classic Xt program: no _NET_WM_PID on its window.
    StartedApplication logo(QStringLiteral("xlogo"), {QStringLiteral("-geometry"), QStringLiteral("300x200+60+60")});
    // Found by its class, as there is no process id to look for; for the same reason focus() can't
    // serve here and the tracker is compared by window.
    const auto window = logo.waitForWindowOfClass(x, QStringLiteral("XLogo"));
    ASSERT_TRUE(window);
    ASSERT_TRUE(x.windowList(*window, "_NET_WM_PID").empty()) << "the case under test";
    activate(x, *window);
    ASSERT_TRUE(waitUntil([&] {
        const auto& last = desk.runtime().tracker()->lastExternalApplication();
        return last && last->window == *window;
    }));
    // With no process to go by, the application is still identified, by the window's class.
    EXPECT_EQ(desk.runtime().tracker()->lastExternalApplication()->applicationID, QStringLiteral("XLogo"));
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+Left")}));
    EXPECT_TRUE(frameBecomes(*window, desk.expectedX11(TesselGridSelection(0, 0, 3, 4, 6, 4), 0)));
}

TEST_F(OverlayFlow, ATerminalSnapsToWholeCharacterCellsInsideTheFrame)
{
    desk.seed.saveTesselPresets(TesselPresets::curatedDefaultPresets()).has_value();
    startModule();
    StartedApplication xterm(QStringLiteral("xterm"), {QStringLiteral("-geometry"), QStringLiteral("60x15+40+40")});
    const auto window = xterm.waitForWindow(x);
    ASSERT_TRUE(window);
    activate(x, *window);
    ASSERT_TRUE(waitUntil([&] {
        const auto& last = desk.runtime().tracker()->lastExternalApplication();
        return last && last->process.pid == xterm.pid();
    }));
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+Right")}));
    const QRect cell = desk.expectedX11(TesselGridSelection(3, 0, 3, 4, 6, 4), 0);
    // The window manager honours the terminal's size increments: the frame starts at the
    // cell range's corner and stays inside it, short of it by less than one character.
    EXPECT_TRUE(waitUntil([&] { return outerFrame(x, *window).topLeft() == cell.topLeft(); }))
        << describe(outerFrame(x, *window)).toStdString();
    const QRect got = outerFrame(x, *window);
    EXPECT_TRUE(cell.contains(got)) << describe(got).toStdString();
    // The right half is 640 × 770, so widths from 621 and heights from 741 pass. A font with cells
    // larger than 20 × 30 could need wider margins.
    EXPECT_GT(got.width(), cell.width() - 20);
    EXPECT_GT(got.height(), cell.height() - 30);
}

TEST_F(OverlayFlow, AMinimisedOrMaximisedTargetIsRestoredAndTiled)
{
    desk.seed.saveTesselPresets(TesselPresets::curatedDefaultPresets()).has_value();
    startModule();
    TestWindow window(x, QStringLiteral("QmStates"));
    ASSERT_TRUE(window.isValid());
    ASSERT_TRUE(focus(window));

    minimize(x, window.window());
    // The key must find the window already minimised, or the restoring would go untested. It is
    // then no longer in front, and the hot key reaches it as the remembered target.
    ASSERT_TRUE(waitUntil([&] { return hasState(x, window.window(), "_NET_WM_STATE_HIDDEN"); }));
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+Left")}));
    EXPECT_TRUE(frameBecomes(window.window(), desk.expectedX11(TesselGridSelection(0, 0, 3, 4, 6, 4), 0)));
    EXPECT_TRUE(waitUntil([&] { return !hasState(x, window.window(), "_NET_WM_STATE_HIDDEN"); }));

    maximize(x, window.window());
    ASSERT_TRUE(waitUntil([&] { return hasState(x, window.window(), "_NET_WM_STATE_MAXIMIZED_VERT"); }));
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+Down")}));
    // The lower half, 0,385 1280×385, can't be mistaken for the maximised frame, so a match means
    // the window really left that state.
    EXPECT_TRUE(frameBecomes(window.window(), desk.expectedX11(TesselGridSelection(0, 2, 6, 2, 6, 4), 0)));
    // Read once, without waiting: the state has to be gone by the time the frame fits.
    EXPECT_FALSE(hasState(x, window.window(), "_NET_WM_STATE_MAXIMIZED_VERT"));
}

} // namespace
} // namespace qm::e2e
