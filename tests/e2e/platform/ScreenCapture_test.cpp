/*
 * These tests compare pixels read by X11ScreenCapture with windows whose colours and places are
 * known. ColourPatch draws plain rectangles through a separate X connection, so the capture has to
 * read them from the server. Two patches overlap, and the same overlap is then checked in a full
 * snapshot, a scaled region and a single-window image. The expected 1280 by 800 size ties the
 * tests to a screen of exactly that size.
 */
#include "platform/x11/X11ScreenCapture.hpp"

#include <QGuiApplication>
#include <QScreen>
#include <gtest/gtest.h>

// Last: Xlib's macros must not reach the headers above.
#include "e2e/X11TestClient.hpp"

using namespace qm;
using namespace qm::e2e;

namespace {

// An unmanaged window of one colour at a fixed place, drawn by another client.
class ColourPatch {
public:
    ColourPatch(OtherClient& x, QRect rect, unsigned long rgb) : x_(x)
    {
        XSetWindowAttributes attributes{};
        // The window manager leaves such a window alone, so it gets no frame and stays at the
        // place the pixel checks count on.
        attributes.override_redirect = True;
        attributes.background_pixel = rgb;
        window_ = XCreateWindow(x.display(), x.root(), rect.x(), rect.y(), static_cast<unsigned>(rect.width()),
                                static_cast<unsigned>(rect.height()), 0, CopyFromParent, InputOutput, CopyFromParent,
                                CWOverrideRedirect | CWBackPixel, &attributes);
        XMapRaised(x.display(), window_);
        // Requests are buffered per connection; without the sync the capture could run before the
        // server has mapped the window.
        XSync(x.display(), False);
    }
    ~ColourPatch()
    {
        XDestroyWindow(x_.display(), window_);
        XSync(x_.display(), False);
    }
    Window window() const { return window_; }

private:
    OtherClient& x_;
    Window window_ = 0;
};

} // namespace

TEST(X11ScreenCapture, TheMonitorIsOneDisplayOfTheRootsSize)
{
    X11ScreenCapture capture;
    const QList<CaptureDisplay> displays = capture.displays();
    ASSERT_EQ(displays.size(), 1);
    EXPECT_EQ(displays[0].pixelFrame, QRect(0, 0, 1280, 800));
    EXPECT_EQ(displays[0].frame, QGuiApplication::primaryScreen()->geometry());
    EXPECT_EQ(displays[0].pixelRatio, 1.0);
    EXPECT_NE(displays[0].id, 0u) << "the RandR output";
}

TEST(X11ScreenCapture, SnapshotsRegionsAndWindowsShowWhatIsOnTheScreen)
{
    OtherClient x;
    ColourPatch red(x, QRect(100, 120, 60, 40), 0xd04030);
    // Red covers x 100 to 159 and y 120 to 159, blue starts at 130,140, so they share 130..159 by
    // 140..159.
    ColourPatch blue(x, QRect(130, 140, 50, 50), 0x3050c0);
    X11ScreenCapture capture;
    const CaptureDisplay display = capture.displays().value(0);

    QImage still;
    // A mapped window may not be painted yet, so snapshots repeat until a pixel that only red
    // covers has its colour.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            still = capture.snapshot(display.id);
            return !still.isNull() && still.pixel(101, 121) == qRgb(0xd0, 0x40, 0x30);
        },
        3000));
    EXPECT_EQ(still.size(), QSize(1280, 800));
    EXPECT_EQ(still.pixel(135, 145), qRgb(0x30, 0x50, 0xc0)) << "the later window is on top";
    EXPECT_EQ(qAlpha(still.pixel(0, 0)), 255);

    const QImage region = capture.capture(display.id, QRectF(100, 120, 40, 30), QSize(40, 30));
    ASSERT_EQ(region.size(), QSize(40, 30));
    EXPECT_EQ(region.pixel(0, 0), qRgb(0xd0, 0x40, 0x30));
    // Region pixel 39,29 is screen pixel 139,149, inside the overlap.
    EXPECT_EQ(region.pixel(39, 29), qRgb(0x30, 0x50, 0xc0));

    const QImage window = capture.windowImage(red.window());
    ASSERT_EQ(window.size(), QSize(60, 40));
    EXPECT_EQ(window.pixel(2, 2), qRgb(0xd0, 0x40, 0x30));
    // Window pixel 59,39 is screen pixel 159,159, which blue covers.
    EXPECT_EQ(window.pixel(59, 39), qRgb(0x30, 0x50, 0xc0)) << "as it shows, covered part included";

    EXPECT_TRUE(capture.snapshot(display.id + 12345).isNull()) << "no such display";
}
