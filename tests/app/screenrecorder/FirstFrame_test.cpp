// The recording's first frame is read only once the selector's overlays have left the
// screen, and what they covered has had its moment to be drawn again.

#include "app/App/SelectorCanvasView.hpp"
#include "app/App/SelectorOverlayWindow.hpp"
#include "platform/PanelWindowing.hpp"
#include "platform/fake/FakeScreenCapture.hpp"
#include "support/MouseEvents.hpp"
#include "support/Patience.hpp"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>

#include "RecorderHarness.hpp"

namespace qm {
namespace {

using test::RecorderHarness;
using test::sendMouse;
using test::waitUntil;

// Drags a region on the overlay as a user would, then watches when the fake capture gets its first
// request.
TEST(RecorderFirstFrame, TheSourceOpensOnlyOnceTheOverlaysHaveLeftTheScreen)
{
    RecorderHarness h;
    ScreenRecorderModuleRuntime& recorder = h.started();
    // The display starts at the origin with a scale of 1, so points on the canvas and pixels of
    // the capture are the same numbers.
    h.screenCapture->setDisplays(
        {CaptureDisplay{1, QStringLiteral("screen"), QRect(0, 0, 1280, 800), QRect(0, 0, 1280, 800), 1}});
    recorder.startRecordingFlow();
    ASSERT_TRUE(waitUntil([&] { return recorder.selector().grabWindow() != nullptr; }, qm::test::patienceMs));
    SelectorOverlayWindow* overlay = recorder.selector().overlays().first();
    SelectorCanvasView* canvas = overlay->canvas();

    // From (10, 20) to (210, 140) the drag spans 200 × 120, the rectangle expected in the request.
    sendMouse(canvas, QEvent::MouseButtonPress, {10, 20}, Qt::LeftButton, Qt::LeftButton);
    sendMouse(canvas, QEvent::MouseMove, {110, 80}, Qt::NoButton, Qt::LeftButton);
    sendMouse(canvas, QEvent::MouseMove, {210, 140}, Qt::NoButton, Qt::LeftButton);
    sendMouse(canvas, QEvent::MouseButtonRelease, {210, 140}, Qt::LeftButton, Qt::NoButton);
    QElapsedTimer sinceRelease;
    sinceRelease.start();
    // Checked straight after the release, before events are processed again, so a source opened
    // within the mouse handler would show here.
    EXPECT_TRUE(h.capture->requests().isEmpty()) << "read while the overlays were still on the screen";
    ASSERT_TRUE(waitUntil([&] { return !h.capture->requests().isEmpty(); }, qm::test::patienceMs));
    // The timer starts just after the release has been handled and elapsed() counts whole
    // milliseconds, so the wait may read one too short.
    EXPECT_GE(sinceRelease.elapsed(), PanelWindowing::redrawMs - 1);
    EXPECT_EQ(h.capture->requests().front().pixels, QRect(10, 20, 200, 120));
    // Stopping makes sense only once the recording runs and its pill is showing.
    ASSERT_TRUE(waitUntil([&] { return recorder.isRecording() && recorder.pill().isVisible(); }, qm::test::patienceMs));
    recorder.stop();
}

} // namespace
} // namespace qm
