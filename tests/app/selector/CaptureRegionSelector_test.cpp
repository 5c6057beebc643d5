/*
 * Drives the screen region selector against fakes of the screen, the window server and the grabs,
 * and checks what it reports. A test lays out monitors and windows, starts a selection, waits
 * until the overlays are up, then sends mouse and key events to a monitor's canvas and reads the
 * outcome from a list that the completion callback appends to. An outcome is a region, a window or
 * a cancellation, and it ends the selection, so a further gesture needs a new start. The last
 * tests need no selection: they check the static geometry, rounding and cropping helpers with
 * plain numbers.
 */
#include "app/App/CaptureRegionSelector.hpp"
#include "app/App/FloatingPanelController.hpp"
#include "app/App/SelectorCanvasView.hpp"
#include "app/App/SelectorOverlayWindow.hpp"
#include "app/App/SelectorPainting.hpp"
#include "app/coordinator/CoordinatorHarness.hpp"
#include "app/ui/support/DrawnText.hpp"
#include "core/I18n/LocalizationManager.hpp"
#include "platform/fake/FakePanelWindowing.hpp"
#include "platform/fake/FakeScreenCapture.hpp"
#include "platform/fake/FakeScreens.hpp"
#include "platform/fake/FakeWindowServer.hpp"
#include "support/MouseEvents.hpp"
#include "support/Patience.hpp"

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

namespace qm {
namespace {

using test::sendMouse;
using test::waitUntil;

constexpr std::uint32_t leftID = 11;
constexpr std::uint32_t rightID = 22;

// Every pixel tells where it is, so a crop shows where it was cut.
QImage coordinatePicture(QSize size)
{
    // Red and green repeat after 256 pixels, and blue holds the 256-pixel block: (400, 300) gives
    // red 144, green 44 and blue 1 × 16 + 1 = 17. Colours stay distinct up to 4096 × 4096, where
    // the block numbers still fit into blue.
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            image.setPixel(x, y, qRgb(x % 256, y % 256, (x / 256) * 16 + y / 256));
        }
    }
    return image;
}

// Has to stay the same formula as in coordinatePicture(), because the tests compare a pixel of a
// crop with the colour expected at a place in the still.
QRgb coordinateColour(int x, int y) { return qRgb(x % 256, y % 256, (x / 256) * 16 + y / 256); }

// Both points are in the canvas's own coordinates. In a move the changed button is none while the
// left one is still held; in the release it is the other way round. The stop halfway gives the
// drag a step between its two ends.
void dragAcross(QWidget* canvas, QPointF from, QPointF to)
{
    sendMouse(canvas, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    sendMouse(canvas, QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
    sendMouse(canvas, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    sendMouse(canvas, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}

// No move comes first, so the canvas has to work from the position of the press itself.
void click(QWidget* canvas, QPointF at, Qt::MouseButton button = Qt::LeftButton)
{
    sendMouse(canvas, QEvent::MouseButtonPress, at, button, button);
    sendMouse(canvas, QEvent::MouseButtonRelease, at, button, Qt::NoButton);
}

// Two monitors side by side: 1280 × 800 at one pixel per point, and 800 × 600 at two.
class SelectorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The first rectangle of a display is in points, the second in pixels: the right monitor
        // is 800 × 600 points but 1600 × 1200 pixels, and both rectangles start at x 1280.
        capture.setDisplays(
            {CaptureDisplay{leftID, QStringLiteral("L"), QRect(0, 0, 1280, 800), QRect(0, 0, 1280, 800), 1},
             CaptureDisplay{rightID, QStringLiteral("R"), QRect(1280, 0, 800, 600), QRect(1280, 0, 1600, 1200), 2}});
        capture.setPicture(rightID, coordinatePicture(QSize(1600, 1200)));
        // Without a compositor the recorder also takes stills to show under the dim; a test of the
        // live screen has to switch compositing on.
        windowing.setCompositing(false);
        // Windows of process 100 count as our own and are left out of what window mode offers.
        windows.setOwnProcess(100, QStringLiteral("Quillmoor"));
        // Puts the pointer on the left monitor, so overlay 0 holds the grabs unless a test moves
        // it first.
        QCursor::setPos(100, 100);
    }
    // A selection still running reports its cancellation here, while the list it appends to
    // exists. Members are destroyed in reverse order, so the list would go before the selector.
    void TearDown() override { selector.cancel(); }

    // Returns before there are overlays, so presenting() has to come before a canvas is used.
    // Results are appended, not overwritten, so a second, unwanted report shows in the size of the
    // list.
    void begin(CaptureSelectorMode mode = CaptureSelectorMode::screenshot, bool allowWindows = false)
    {
        selector.beginSelection(mode, allowWindows,
                                [this](const CaptureSelectionResult& result) { results.append(result); });
    }
    // Waits for the overlays and for the grab, so that a test neither indexes an empty list nor
    // reads the holder of the grabs too early.
    bool presenting()
    {
        return waitUntil([&] { return !selector.overlays().isEmpty() && selector.grabWindow() != nullptr; });
    }
    // Index 0 is the left monitor and 1 the right, in the order given to setDisplays(). at() needs
    // the overlay to exist, so this is for use between presenting() and the end of the selection.
    SelectorCanvasView* canvas(int index) const { return selector.overlays().at(index)->canvas(); }
    // The frame is in root pixels, not points, and a window added later lies above the earlier
    // ones. The class name made from the id, such as App7, is what the window hint shows.
    void addWindow(WindowID id, qint64 pid, WindowRole role, QRect frame, bool minimized = false)
    {
        WindowDescription d;
        d.id = id;
        d.pid = pid;
        d.role = role;
        d.minimized = minimized;
        d.wmClass = QStringLiteral("App%1").arg(id);
        windows.addWindow(d, frame);
    }

    FakeScreenCapture capture;
    FakePanelWindowing windowing;
    FakeWindowServer windows;
    LocalizationManager texts{AppLanguage::en};
    // Built from the four objects above, which therefore have to be declared before it and outlive
    // it.
    CaptureRegionSelector selector{capture, windowing, &windows, texts};
    QList<CaptureSelectionResult> results;
};

TEST_F(SelectorTest, EveryMonitorIsCoveredAndTheOneUnderThePointerHoldsTheGrabs)
{
    // 1500 lies past 1280 and so on the right monitor; 1500 − 1280 = 220 is the x expected from
    // its canvas below.
    QCursor::setPos(1500, 300);
    const auto before = selector.selectionGeneration();
    begin();
    EXPECT_EQ(selector.selectionGeneration(), before + 1);
    EXPECT_TRUE(selector.overlays().isEmpty()) << "the overlays come on the next turn of the loop";
    ASSERT_TRUE(presenting());
    ASSERT_EQ(selector.overlays().size(), 2);
    EXPECT_EQ(selector.overlays()[0]->geometry(), QRect(0, 0, 1280, 800));
    EXPECT_EQ(selector.overlays()[1]->geometry(), QRect(1280, 0, 800, 600));
    EXPECT_EQ(selector.grabWindow(), selector.overlays()[1]);
    EXPECT_EQ(windowing.keyboardGrabWindow(), selector.overlays()[1]);
    EXPECT_EQ(windowing.pointerGrabWindow(), selector.overlays()[1]);
    EXPECT_EQ(capture.snapshotCount(), 2) << "a still of each monitor first";
    EXPECT_FALSE(canvas(0)->setup().backdrop.isNull());
    EXPECT_EQ(canvas(1)->cursorLocation(), QPointF(220, 300)) << "the pointer in the monitor's own coordinates";
    EXPECT_TRUE(results.isEmpty());
}

TEST_F(SelectorTest, EscapeAndARightClickCancelAndLeaveNothingBehind)
{
    for (const bool rightClick : {false, true}) {
        results.clear();
        begin();
        ASSERT_TRUE(presenting());
        // The overlay leaves the selector's list at once, but the widget itself may go on a later
        // turn of the loop, so a QPointer follows it until it is deleted.
        QPointer<SelectorOverlayWindow> overlay = selector.overlays()[0];
        if (rightClick) {
            // Sent to the right monitor while the left overlay holds the grabs: the click cancels
            // from there just as well.
            click(canvas(1), QPointF(50, 50), Qt::RightButton);
        } else {
            QTest::keyClick(overlay, Qt::Key_Escape);
        }
        ASSERT_EQ(results.size(), 1);
        EXPECT_TRUE(std::holds_alternative<SelectionCancelled>(results[0]));
        EXPECT_FALSE(selector.isActive());
        EXPECT_TRUE(selector.overlays().isEmpty());
        EXPECT_EQ(windowing.keyboardGrabWindow(), nullptr);
        EXPECT_EQ(windowing.pointerGrabWindow(), nullptr);
        EXPECT_TRUE(waitUntil([&] { return overlay.isNull(); }));
    }
    selector.cancel();
    EXPECT_EQ(results.size(), 1) << "cancel() on an idle selector calls nothing";
}

TEST_F(SelectorTest, ADragReportsTheRegionLocalToItsMonitorWithTheStillUnderIt)
{
    begin();
    ASSERT_TRUE(presenting());
    // Read after the start, which has already moved it by one; the end of the selection moves it
    // once more.
    const auto generation = selector.selectionGeneration();
    // Bottom-right to top-left on the 2× monitor.
    dragAcross(canvas(1), QPointF(300.25, 250), QPointF(200, 150));
    ASSERT_EQ(results.size(), 1);
    const auto* region = std::get_if<SelectedRegion>(&results[0]);
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(selector.selectionGeneration(), generation + 1);
    EXPECT_EQ(region->display.id, rightID);
    // The drag ran backwards, so the corners have to be put in order: 200 to 300.25 is 100.25
    // wide, 150 to 250 is 100 high.
    EXPECT_EQ(region->localRect, QRectF(200, 150, 100.25, 100));
    // Global coordinates are in points as well, whatever the scale: 1280 + 200 = 1480.
    EXPECT_EQ(region->globalRect(), QRectF(1480, 150, 100.25, 100));
    ASSERT_EQ(region->croppedImage.size(), QSize(201, 200)) << "100.25 × 2 rounds away from zero";
    // Local (200, 150) at two pixels per point is pixel (400, 300) of the still. The last pixel of
    // the crop, (200, 199), is then (600, 499), so the crop is a plain copy and nothing is scaled.
    EXPECT_EQ(region->croppedImage.pixel(0, 0), coordinateColour(400, 300));
    EXPECT_EQ(region->croppedImage.pixel(200, 199), coordinateColour(600, 499));
}

TEST_F(SelectorTest, TooSmallDragsAreRejectedWithAHintAndDragsAreClampedToTheirMonitor)
{
    begin();
    ASSERT_TRUE(presenting());
    SelectorCanvasView* left = canvas(0);
    // The width of 7.9 falls short of 8 although the height of 200 is ample: both sides have to
    // reach the minimum.
    dragAcross(left, QPointF(100, 100), QPointF(107.9, 300));
    EXPECT_TRUE(results.isEmpty());
    EXPECT_EQ(left->transientHint(), QStringLiteral("Drag a larger region (at least 8×8 pt) or press Esc to cancel"));
    EXPECT_FALSE(left->dragRect().has_value()) << "the rejected rectangle is gone";

    // Past the right edge into the other monitor: the drag stays on this canvas.
    dragAcross(left, QPointF(1200, 700), QPointF(1500, 900));
    // There was no new begin(): the rejected drag left the selection running. The end is held to
    // (1280, 800), which leaves 1280 − 1200 = 80 by 800 − 700 = 100.
    ASSERT_EQ(results.size(), 1);
    const auto& region = std::get<SelectedRegion>(results[0]);
    EXPECT_EQ(region.display.id, leftID);
    EXPECT_EQ(region.localRect, QRectF(1200, 700, 80, 100));
}

TEST_F(SelectorTest, AnEightPointSquareIsEnough)
{
    begin();
    ASSERT_TRUE(presenting());
    // 18 − 10 is exactly 8 on both sides, so the minimum itself is accepted.
    dragAcross(canvas(0), QPointF(10, 10), QPointF(18, 18));
    ASSERT_EQ(results.size(), 1);
    EXPECT_EQ(std::get<SelectedRegion>(results[0]).localRect, QRectF(10, 10, 8, 8));
}

// The pointer stops on a monitor's last pixel; there it reaches the edge, so a drag from
// corner to corner takes the whole monitor.
TEST_F(SelectorTest, ADragIntoTheLastPixelReachesTheMonitorsEdge)
{
    struct Case {
        int monitor;
        QPointF from;
        QPointF to;
        QRectF expected;
    };
    // At one pixel per point the last pixel is at (1279, 799) and counts as (1280, 800); at two it
    // is at (799.5, 599.5), pixel (1599, 1199). The second row starts there, so the first point of
    // a drag is extended like the last.
    const Case cases[] = {
        {0, {0, 0}, {1279, 799}, {0, 0, 1280, 800}},
        {0, {1279, 799}, {0, 0}, {0, 0, 1280, 800}},
        {0, {1000, 500}, {1278, 798}, {1000, 500, 278, 298}}, // one pixel short of it: as dragged
        {1, {0, 0}, {799.5, 599.5}, {0, 0, 800, 600}},        // the last of two pixels per point
    };
    for (const Case& c : cases) {
        results.clear();
        // A drag that is reported ends its selection, so each row starts its own.
        begin();
        ASSERT_TRUE(presenting());
        dragAcross(canvas(c.monitor), c.from, c.to);
        ASSERT_EQ(results.size(), 1);
        EXPECT_EQ(std::get<SelectedRegion>(results[0]).localRect, c.expected)
            << c.to.x() << "," << c.to.y() << " on monitor " << c.monitor;
    }
}

TEST_F(SelectorTest, ANewSelectionCancelsTheRunningOneAndStalePreparationDoesNothing)
{
    begin();
    ASSERT_TRUE(presenting());
    // No cancel() before this: the second begin() ends the running selection itself, and the first
    // one's callback has run by the time it returns.
    begin(CaptureSelectorMode::recorder, true);
    ASSERT_EQ(results.size(), 1);
    EXPECT_TRUE(std::holds_alternative<SelectionCancelled>(results[0]));
    EXPECT_TRUE(selector.overlays().isEmpty()) << "the first overlays went before the new ones";
    ASSERT_TRUE(presenting());

    // Cancelled while preparing: cancelled at once, and the overlays never come.
    selector.cancel();
    // Drops the two cancellations so far, so that the check below counts the third alone.
    results.clear();
    begin();
    const int stills = capture.snapshotCount();
    selector.cancel();
    ASSERT_EQ(results.size(), 1);
    EXPECT_TRUE(std::holds_alternative<SelectionCancelled>(results[0]));
    // Gives whatever begin() queued its chance to run. It has to notice that its selection is
    // over, and neither take a still nor put up an overlay.
    QCoreApplication::processEvents();
    EXPECT_TRUE(selector.overlays().isEmpty());
    EXPECT_EQ(capture.snapshotCount(), stills);
}

TEST_F(SelectorTest, StillsWaitUntilAPanelFadingOutHasLeftTheScreenAndWhatItCoveredIsRedrawn)
{
    FakeScreens screens;
    FloatingPanelController palette(FloatingPanelConfiguration{GlassBackground::Material::hudWindow,
                                                               GlassBackground::BlendingMode::behindWindow, 16, true,
                                                               true, true, true},
                                    screens, windowing);
    // The palette is given the same windowing object as the selector, the one thing the two have
    // in common here.
    palette.setContent(std::make_unique<QWidget>());
    palette.show(QSizeF(300, 200), QPointF(100, 100));
    // Waits out the fade-in, so that the dismissal below starts with the panel fully on the
    // screen.
    ASSERT_TRUE(waitUntil([&] { return palette.panel()->windowOpacity() == 1.0; }));
    // Timed from the hide itself: what follows it before `dismissed` may take a while on a
    // busy machine, and the wait for the redraw counts from the hide.
    struct HideClock : QObject {
        QElapsedTimer sinceHidden;
        bool eventFilter(QObject*, QEvent* event) override
        {
            // isValid() is false until the first start, so a later Hide does not set the clock
            // back.
            if (event->type() == QEvent::Hide && !sinceHidden.isValid())
                sinceHidden.start();
            // False lets the event go on to the panel, which behaves as if nobody watched it.
            return false;
        }
    } clock;
    palette.panel()->installEventFilter(&clock);
    const QElapsedTimer& sinceHidden = clock.sinceHidden;
    QList<qint64> stillsAfterMs; // -1: the palette was still on the screen
    capture.onSnapshot = [&] { stillsAfterMs.append(sinceHidden.isValid() ? sinceHidden.elapsed() : -1); };

    // As the palette does: it fades out while the row's capture starts.
    palette.dismiss();
    begin();
    ASSERT_TRUE(presenting());
    ASSERT_EQ(stillsAfterMs.size(), 2);
    for (const qint64 ms : stillsAfterMs) {
        // elapsed() gives whole milliseconds, so a wait that was long enough can read as one less.
        EXPECT_GE(ms, PanelWindowing::redrawMs - 1) << "-1: the palette was frozen into the still";
    }
    EXPECT_FALSE(palette.panel()->isVisible());
}

TEST_F(SelectorTest, WithoutAnyMonitorTheSelectionEndsCancelled)
{
    capture.setDisplays({});
    begin();
    // No overlay comes here, so presenting() could not succeed; the wait is for the result
    // instead.
    ASSERT_TRUE(waitUntil([&] { return !results.isEmpty(); }));
    EXPECT_TRUE(std::holds_alternative<SelectionCancelled>(results[0]));
    EXPECT_FALSE(selector.isActive());
}

TEST_F(SelectorTest, AGrabThatCannotBeHadCancels)
{
    for (const bool keyboard : {true, false}) {
        results.clear();
        // The first round refuses the keyboard alone and the second the pointer alone, because a
        // selection needs both.
        windowing.setRefuseGrab(keyboard);
        windowing.setRefusePointerGrab(!keyboard);
        begin();
        ASSERT_TRUE(waitUntil([&] { return !results.isEmpty(); }, qm::test::patienceMs));
        EXPECT_TRUE(std::holds_alternative<SelectionCancelled>(results[0]));
        EXPECT_TRUE(selector.overlays().isEmpty());
        // In the second round the keyboard could be had, so this also checks that it was given
        // back when the pointer was refused.
        EXPECT_EQ(windowing.keyboardGrabWindow(), nullptr);
    }
}

TEST_F(SelectorTest, AMonitorWhoseStillFailedShowsTheStatusPillAndGivesNoCrop)
{
    // One failed still neither ends the selection nor takes the backdrop from the other monitor.
    capture.setSnapshotFailing(rightID, true);
    begin();
    ASSERT_TRUE(presenting());
    EXPECT_TRUE(canvas(1)->setup().backdrop.isNull());
    EXPECT_FALSE(canvas(0)->setup().backdrop.isNull());
    dragAcross(canvas(1), QPointF(10, 10), QPointF(60, 60));
    ASSERT_EQ(results.size(), 1);
    // The region is reported all the same, with a null image in place of the crop, so whoever
    // receives it has to check for that.
    EXPECT_TRUE(std::get<SelectedRegion>(results[0]).croppedImage.isNull());
}

TEST_F(SelectorTest, TabSwitchesToWindowModeOnlyWhenTheCallerAllowsIt)
{
    begin();
    ASSERT_TRUE(presenting());
    // Where window mode is not allowed, Tab has no effect: the selection goes on in region mode
    // instead of ending.
    QTest::keyClick(selector.overlays()[0], Qt::Key_Tab);
    EXPECT_FALSE(selector.isWindowMode());
    EXPECT_TRUE(selector.isActive());
    selector.cancel();
    results.clear();

    begin(CaptureSelectorMode::recorder, true);
    ASSERT_TRUE(presenting());
    QTest::keyClick(selector.overlays()[0], Qt::Key_Tab);
    EXPECT_TRUE(selector.isWindowMode());
    // The mode belongs to the whole selection: the key went to the first overlay, and both
    // canvases follow.
    EXPECT_TRUE(canvas(0)->isWindowMode());
    EXPECT_TRUE(canvas(1)->isWindowMode());
    // A click on either half of the mode pill toggles back.
    click(canvas(1), SelectorCanvasView::modePillRect(QRectF(canvas(1)->rect())).center() + QPointF(60, 0));
    // The pill is 250 wide, so 60 right of its centre is inside the right half. In English that
    // half is Window, the mode already in use, and the click still switches back to Region.
    EXPECT_FALSE(selector.isWindowMode());
    EXPECT_TRUE(results.isEmpty());
}

TEST_F(SelectorTest, WindowModeOffersOtherApplicationsWindowsTopFirstAndReportsTheClickedPart)
{
    windows.setProcess(200, 1);
    addWindow(1, 200, WindowRole::standard, QRect(100, 100, 400, 300));
    // Across both monitors; root pixels, centred on the 2× one: (1240, 25, 100, 100).
    addWindow(2, 200, WindowRole::dialog, QRect(1200, 50, 200, 200));
    addWindow(3, 200, WindowRole::standard, QRect(10, 10, 59, 400)); // too narrow
    addWindow(4, 100, WindowRole::standard, QRect(0, 0, 500, 500));  // ours
    addWindow(5, 200, WindowRole::floating, QRect(0, 0, 500, 500));  // a tool palette
    addWindow(6, 200, WindowRole::standard, QRect(0, 0, 500, 500), true);
    addWindow(7, 200, WindowRole::standard, QRect(150, 150, 100, 100)); // above window 1
    begin(CaptureSelectorMode::recorder, true);
    ASSERT_TRUE(presenting());
    QList<WindowID> offered;
    for (const SelectableWindow& w : selector.selectableWindows()) {
        offered << w.id;
    }
    // The order is the stacking from the top: 7 was added last, then 2, then 1. Windows 3 to 6
    // each drop out for a reason of their own: a width of 59, our own process, the floating role,
    // being minimized.
    EXPECT_EQ(offered, (QList<WindowID>{7, 2, 1}));
    EXPECT_EQ(capture.snapshotCount(), 2) << "no compositor: a still to show under the dim";

    QTest::keyClick(selector.overlays()[0], Qt::Key_Tab);
    // Over empty desktop nothing is hovered and a click does nothing.
    sendMouse(canvas(0), QEvent::MouseMove, QPointF(900, 700), Qt::NoButton, Qt::NoButton);
    EXPECT_FALSE(canvas(0)->hoveredWindow().has_value());
    EXPECT_EQ(canvas(0)->windowHintText(), QStringLiteral("Hover a window · Click to capture · Esc to cancel"));
    click(canvas(0), QPointF(900, 700));
    EXPECT_TRUE(results.isEmpty());

    // Window 7 spans 150 to 250 both ways and window 1 lies under it, so the point is in both and
    // the upper one has to win.
    sendMouse(canvas(0), QEvent::MouseMove, QPointF(200, 200), Qt::NoButton, Qt::NoButton);
    ASSERT_TRUE(canvas(0)->hoveredWindow().has_value());
    EXPECT_EQ(canvas(0)->hoveredWindow()->window.id, 7u);
    EXPECT_EQ(canvas(0)->windowHintText(), QStringLiteral("App7 · Click to capture · Esc to cancel"));

    // The dialog across both monitors, clicked on the right one.
    click(canvas(1), QPointF(20, 100));
    ASSERT_EQ(results.size(), 1);
    const auto& chosen = std::get<SelectedWindow>(results[0]);
    EXPECT_EQ(chosen.window.id, 2u);
    ASSERT_TRUE(chosen.display.has_value());
    EXPECT_EQ(chosen.display->id, rightID);
    // Pixels turn into points from the monitor's left edge: 1280 + (1200 − 1280) / 2 = 1240 and 50
    // / 2 = 25, with a size of 100 × 100. The clicked monitor has the part from 1280 to 1340,
    // hence 60 wide.
    EXPECT_EQ(chosen.frame, QRectF(1280, 25, 60, 100));
}

TEST_F(SelectorTest, TheHintsSpeakTheUILanguage)
{
    // The selector was built while the texts were English, so the hints have to be looked up after
    // this change and not kept from construction.
    texts.setLanguage(AppLanguage::de, false);
    begin(CaptureSelectorMode::recorder, true);
    ASSERT_TRUE(presenting());
    EXPECT_EQ(canvas(0)->regionHint(), QStringLiteral("Ziehen, um einen Bereich zu wählen · Esc zum Abbrechen"));
    QTest::keyClick(selector.overlays()[0], Qt::Key_Tab);
    sendMouse(canvas(0), QEvent::MouseMove, QPointF(900, 700), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(canvas(0)->windowHintText(),
              QStringLiteral("Auf ein Fenster zeigen · Klicken zum Aufnehmen · Esc zum Abbrechen"));
    EXPECT_EQ(SelectorCanvasView::dimensionText(QRectF(0, 0, 40, 8), 1, texts), QStringLiteral("40 × 8 px"));
}

// The recorder's switch reads from the side of the language: Region first, then Window,
// and the highlight on the one in use.
TEST_F(SelectorTest, TheModeSwitchReadsInTheUILanguagesDirection)
{
    for (const AppLanguage language : {AppLanguage::en, AppLanguage::ar}) {
        SCOPED_TRACE(rawValue(language).toStdString());
        texts.setLanguage(language, false);
        const bool rightToLeft = texts.isRTL();
        begin(CaptureSelectorMode::recorder, true);
        ASSERT_TRUE(presenting());
        SelectorCanvasView* shown = canvas(0);
        const QRectF pill = SelectorCanvasView::modePillRect(QRectF(shown->rect()));
        for (const bool windowMode : {false, true}) {
            // Sets the mode on this canvas directly, past the selector, so that both states are
            // painted without key events.
            shown->setWindowMode(windowMode);
            const QList<test::DrawnText> drawn = test::textDrawnBy(*shown);
            // Each title by its first letters: "Window (Tab)" is drawn in runs of each script.
            const auto at = [&](const char* key) {
                return test::runHolding(drawn, texts.string(QString::fromLatin1(key)).left(3)).at.x();
            };
            const double region = at("ui.capture.mode_region");
            const double window = at("ui.capture.mode_window");
            ASSERT_GT(region, 0);
            ASSERT_GT(window, 0);
            EXPECT_EQ(region > window, rightToLeft);
            // The highlight lies under the mode in use.
            const QImage painted = shown->grab(pill.toRect()).toImage();
            // One pixel from the middle of each half, columns 62 and 187 of 250, in a row near the
            // top. Comparing the two by lightness keeps the test free of exact colours.
            const QColor leftHalf = painted.pixelColor(painted.width() / 4, 7);
            const QColor rightHalf = painted.pixelColor(painted.width() * 3 / 4, 7);
            const bool highlightRight = rightHalf.lightness() > leftHalf.lightness();
            // The highlight is on the right in two of the four cases: window mode read from the
            // left, and region mode read from the right.
            EXPECT_EQ(highlightRight, windowMode != rightToLeft) << (windowMode ? "window mode" : "region mode");
        }
        selector.cancel();
    }
}

// A window is picked by its whole frame, but what is highlighted and reported is the
// client window, which is what a recording of it shows.
TEST_F(SelectorTest, AWindowsContentIsHighlightedWithoutItsDecorations)
{
    windows.setProcess(200, 1);
    addWindow(1, 200, WindowRole::standard, QRect(100, 100, 400, 300));
    // Left 4, top 24, right 4, bottom 4: the content starts at (100 + 4, 100 + 24) and measures
    // 400 − 8 = 392 by 300 − 28 = 272.
    windows.setFrameExtents(1, QMargins(4, 24, 4, 4));
    begin(CaptureSelectorMode::recorder, true);
    ASSERT_TRUE(presenting());
    QTest::keyClick(selector.overlays()[0], Qt::Key_Tab);
    sendMouse(canvas(0), QEvent::MouseMove, QPointF(300, 110), Qt::NoButton, Qt::NoButton); // on the title bar
    // y 110 is between the frame's top at 100 and the content's at 124, so the pointer is outside
    // the highlighted rectangle and the window still counts as hovered.
    ASSERT_TRUE(canvas(0)->hoveredWindow().has_value());
    EXPECT_EQ(canvas(0)->hoveredWindow()->localRect, QRectF(104, 124, 392, 272));
    EXPECT_EQ(canvas(0)->selectionRect(), QRectF(104, 124, 392, 272));
    click(canvas(0), QPointF(300, 110));
    ASSERT_EQ(results.size(), 1);
    EXPECT_EQ(std::get<SelectedWindow>(results[0]).frame, QRectF(104, 124, 392, 272));
}

TEST_F(SelectorTest, TheRecorderNeverCutsAStill)
{
    windowing.setCompositing(true);
    begin(CaptureSelectorMode::recorder, true);
    ASSERT_TRUE(presenting());
    EXPECT_EQ(capture.snapshotCount(), 0) << "the live screen shows through";
    EXPECT_TRUE(canvas(0)->setup().translucent);
    dragAcross(canvas(0), QPointF(10, 10), QPointF(110, 60));
    ASSERT_EQ(results.size(), 1);
    EXPECT_TRUE(std::get<SelectedRegion>(results[0]).croppedImage.isNull());

    // Now stills are taken, so a null crop shows that the recorder mode decides this and not the
    // lack of a picture.
    windowing.setCompositing(false);
    results.clear();
    begin(CaptureSelectorMode::recorder, false);
    ASSERT_TRUE(presenting());
    EXPECT_FALSE(canvas(0)->setup().showsLoupe);
    dragAcross(canvas(0), QPointF(10, 10), QPointF(110, 60));
    ASSERT_EQ(results.size(), 1);
    EXPECT_TRUE(std::get<SelectedRegion>(results[0]).croppedImage.isNull()) << "the still is only for show";
}

// The overlay stays over the screen until the button that ends the selection comes up,
// so that its release reaches no other application; the press alone decides.
TEST_F(SelectorTest, APickOrARightClickEndsTheSelectionWhenItsButtonComesUp)
{
    windows.setProcess(200, 1);
    addWindow(1, 200, WindowRole::standard, QRect(100, 100, 400, 300));
    const struct {
        Qt::MouseButton button;
        bool picks;
    } presses[] = {{Qt::LeftButton, true}, {Qt::RightButton, false}};
    for (const auto& press : presses) {
        SCOPED_TRACE(press.picks ? "pick" : "right click");
        results.clear();
        begin(CaptureSelectorMode::recorder, true);
        ASSERT_TRUE(presenting());
        QTest::keyClick(selector.overlays()[0], Qt::Key_Tab);
        sendMouse(canvas(0), QEvent::MouseMove, QPointF(200, 200), Qt::NoButton, Qt::NoButton);
        sendMouse(canvas(0), QEvent::MouseButtonPress, QPointF(200, 200), press.button, press.button);
        ASSERT_TRUE(results.isEmpty());
        // value(0) gives null where at(0) would assert, so overlays that went too early fail this
        // check instead of stopping the program.
        EXPECT_EQ(windowing.pointerGrabWindow(), selector.overlays().value(0));
        // Off the window before letting go.
        sendMouse(canvas(0), QEvent::MouseMove, QPointF(900, 700), Qt::NoButton, press.button);
        ASSERT_TRUE(canvas(0)->hoveredWindow().has_value()) << "the pressed window stays highlighted";
        EXPECT_EQ(canvas(0)->hoveredWindow()->window.id, 1u);

        // Let go over empty desktop, and window 1 is still the one reported: the choice was fixed
        // at the press.
        sendMouse(canvas(0), QEvent::MouseButtonRelease, QPointF(900, 700), press.button, Qt::NoButton);
        ASSERT_EQ(results.size(), 1);
        if (press.picks) {
            EXPECT_EQ(std::get<SelectedWindow>(results[0]).window.id, 1u);
        } else {
            EXPECT_TRUE(std::holds_alternative<SelectionCancelled>(results[0]));
        }
        EXPECT_TRUE(selector.overlays().isEmpty());
    }
}

TEST(SelectorCanvasGeometry, PillsAndTheLoupeKeepClearOfTheEdges)
{
    const QRectF bounds(0, 0, 1280, 800);
    // (1280 − 250) / 2 = 515 centres the pill across the monitor.
    EXPECT_EQ(SelectorCanvasView::modePillRect(bounds), QRectF(515, 30, 250, 34));

    // The pill sits 8 below the selection: 200 + 8 = 208. At the bottom that would be 808, so it
    // goes above: 700 − 8 − 24 = 668. With the whole screen selected, above would be −32, which is
    // held at 12. At the right edge x is 1280 − 12 − 120 = 1148.
    const struct {
        const char* what;
        QRectF selection;
        QRectF pill;
    } pills[] = {
        {"below the selection", {100, 100, 200, 100}, {100, 208, 120, 24}},
        {"touching the bottom: above it", {100, 700, 200, 100}, {100, 668, 120, 24}},
        {"the whole screen: kept 12 from the top", {0, 0, 1280, 800}, {12, 12, 120, 24}},
        {"at the right edge: 12 inside", {1250, 100, 30, 30}, {1148, 138, 120, 24}},
    };
    for (const auto& c : pills) {
        EXPECT_EQ(SelectorCanvasView::dimensionPillRect(c.selection, 120, bounds), c.pill) << c.what;
    }

    // The loupe starts 20 past the pointer, or flips to 124 before it: 1180 − 124 = 1056 and 665 −
    // 124 = 541. Each direction is decided by itself. The last two rows lie on both sides of the
    // limit: 665 + 136 = 801 passes 800, while 663 + 136 = 799 does not.
    const struct {
        const char* what;
        QPointF cursor;
        QPointF topLeft;
    } loupes[] = {
        {"right of and below the pointer", {400, 300}, {420, 320}},
        {"100 from the right edge: left of it", {1180, 300}, {1056, 320}},
        {"within 136 of the bottom: above it", {400, 665}, {420, 541}},
        {"137 from the bottom: still below", {400, 663}, {420, 683}},
    };
    for (const auto& c : loupes) {
        EXPECT_EQ(SelectorPainting::loupeRect(c.cursor, bounds).topLeft(), c.topLeft) << c.what;
    }
}

TEST(SelectorCanvasGeometry, TheDimensionPillCountsPixelsRoundedHalfAwayFromZero)
{
    const LocalizationManager texts{AppLanguage::en};
    // The halves are 200.5, 20.5 and 40.5; rounding to even would give 200, 20 and 40. The 201
    // also agrees with the width of the crop that a drag of 100.25 gives.
    EXPECT_EQ(SelectorCanvasView::dimensionText(QRectF(0, 0, 1280, 720), 2, texts), QStringLiteral("2560 × 1440 px"));
    EXPECT_EQ(SelectorCanvasView::dimensionText(QRectF(0, 0, 100.25, 10.25), 2, texts), QStringLiteral("201 × 21 px"));
    EXPECT_EQ(SelectorCanvasView::dimensionText(QRectF(0, 0, 40.5, 8), 1, texts), QStringLiteral("41 × 8 px"));
}

TEST(SelectorCanvasGeometry, CropsStayInsideTheStill)
{
    const QImage still = coordinatePicture(QSize(200, 100));
    // The scale is 200 / 100 = 2. The corner 180.5, 80.5 rounds to (181, 81). A size of 19.5
    // rounded up to 20 would end at 201 and 101, past the still, so 200 − 181 = 19 by 100 − 81 =
    // 19 remain.
    const QImage piece = CaptureRegionSelector::crop(still, QSizeF(100, 50), QRectF(90.25, 40.25, 9.75, 9.75));
    ASSERT_EQ(piece.size(), QSize(19, 19)) << "(181, 81) to the still's far edges";
    EXPECT_EQ(piece.pixel(0, 0), coordinateColour(181, 81));
    // The same null image that a region carries when its monitor's still failed.
    EXPECT_TRUE(CaptureRegionSelector::crop(QImage(), QSizeF(100, 50), QRectF(0, 0, 10, 10)).isNull());
}

} // namespace
} // namespace qm
