/*
 * Checks, on a fake 1440 × 900 screen with fake windowing, when the preview rectangle shows, where
 * it lands, what its badge says and how its fades behave. A test hands the controller a frame
 * whose y runs up from the bottom of the screen, then reads back the top-down result and the state
 * of the window that was built. The fade test waits for the animations with a time limit, while
 * the other tests check right after the call.
 */
#include "app/Modules/Tessel/TesselPreviewWindow.hpp"
#include "app/Modules/Tessel/TesselPreviewWindowController.hpp"
#include "platform/fake/FakePanelWindowing.hpp"
#include "platform/fake/FakeScreens.hpp"
#include "support/Patience.hpp"

#include <QPropertyAnimation>
#include <QTest>
#include <gtest/gtest.h>

namespace qm {
namespace {

struct PreviewRig {
    PreviewRig() : controller(screens, &windowing)
    {
        // The controller already exists at this point, so it has to work with a screen that is set
        // after its construction.
        screens.setScreens({ScreenInfo{QStringLiteral("A"), QRectF(0, 0, 1440, 900), QRectF(0, 0, 1440, 900)}});
    }
    // The two fakes stand before the controller because it is built from them: members are
    // destroyed in reverse order, so both outlive it.
    FakeScreens screens;
    FakePanelWindowing windowing;
    TesselPreviewWindowController controller;
};

TEST(TesselPreviewWindow, FramesOfTwelvePointsOrLessHideIt)
{
    PreviewRig rig;
    rig.controller.showPreview(Rect{0, 0, 12, 300});
    EXPECT_FALSE(rig.controller.window()); // never built
    rig.controller.showPreview(Rect{0, 0, 12.5, 300});
    ASSERT_TRUE(rig.controller.window());
    EXPECT_TRUE(rig.controller.isShown());
    rig.controller.showPreview(Rect{0, 0, 300, 12});
    EXPECT_FALSE(rig.controller.isShown());
    // NaN compares false with every number, so a plain "width <= 12" test would let this frame
    // through.
    rig.controller.showPreview(Rect{0, 0, std::numeric_limits<double>::quiet_NaN(), 300});
    EXPECT_FALSE(rig.controller.isShown());
}

TEST(TesselPreviewWindow, ItSitsExactlyOverTheFrameAndTakesNoInput)
{
    PreviewRig rig;
    rig.controller.showPreview(Rect{100, 200, 640, 385}, TesselGridSelection(0, 0, 3, 2, 8, 6));
    QWidget* window = rig.controller.window();
    ASSERT_TRUE(window);
    // The frame's top edge is 200 + 385 = 585 above the bottom of the screen, which is 900 - 585 =
    // 315 down from its top.
    EXPECT_EQ(rig.controller.previewFrame(), QRect(100, 900 - 585, 640, 385));
    // The window covers the screen; the rectangle is drawn inside it.
    EXPECT_EQ(window->geometry(), QRect(0, 0, 1440, 900));
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowTransparentForInput));
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::X11BypassWindowManagerHint));
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_EQ(rig.controller.badgeText(), QStringLiteral(" 640 × 385  (3×2) "));
    // Shown again while visible: moved at once, no fade.
    rig.controller.showPreview(Rect{0, 0, 960, 540}, std::nullopt, QStringLiteral("50% × 40%"));
    EXPECT_EQ(rig.controller.previewFrame(), QRect(0, 360, 960, 540));
    EXPECT_EQ(window->geometry(), QRect(0, 0, 1440, 900));
    EXPECT_EQ(window->windowOpacity(), 1.0);
    EXPECT_EQ(rig.controller.badgeText(), QStringLiteral(" 960 × 540 · 50% × 40% "));
}

TEST(TesselPreviewWindow, ItFadesInAndOutAndANewerShowWins)
{
    PreviewRig rig;
    rig.controller.hide(); // before any show: nothing
    EXPECT_FALSE(rig.controller.window());

    rig.controller.showPreview(Rect{0, 0, 500, 500});
    QWidget* window = rig.controller.window();
    // The fade-in has to be over first, so that the hide below starts from a fully opaque window.
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->windowOpacity() == 1.0; }, qm::test::patienceMs));
    rig.controller.hide();
    EXPECT_FALSE(rig.controller.isShown());
    EXPECT_TRUE(window->isVisible());                 // fading
    rig.controller.showPreview(Rect{0, 0, 400, 400}); // within the fade-out
    // The fade-out was called off: once its animation is gone, nothing can take the
    // preview down any more.
    EXPECT_TRUE(QTest::qWaitFor([&] { return rig.controller.findChildren<QPropertyAnimation*>().isEmpty(); },
                                qm::test::patienceMs));
    // One more pass delivers what the ended animation may have left queued, so a late hide would
    // still be caught below.
    QCoreApplication::processEvents();
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(rig.controller.isShown());
    EXPECT_EQ(window->windowOpacity(), 1.0);

    rig.controller.hide();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window->isVisible(); }, qm::test::patienceMs));
    // Opacity is back at 1 once the window is hidden, so the faded value does not carry over into
    // its next use.
    EXPECT_EQ(window->windowOpacity(), 1.0);
    rig.controller.showPreview(Rect{0, 0, 400, 400});
    EXPECT_EQ(rig.controller.window(), window); // built once, reused
}

TEST(TesselPreviewWindow, WithoutACompositorOnlyTheBorderAndBadgeRemain)
{
    PreviewRig rig;
    rig.windowing.setCompositing(false);
    // A second controller is built after compositing is switched off, so it finds that state from
    // its construction on.
    TesselPreviewWindowController controller(rig.screens, &rig.windowing);
    controller.showPreview(Rect{0, 0, 600, 400});
    const QRegion mask = controller.window()->mask();
    ASSERT_FALSE(mask.isEmpty());
    // The frame is at (0, 500) in X11 terms, 600 × 400.
    EXPECT_TRUE(mask.contains(QPoint(1, 501)));
    EXPECT_TRUE(mask.contains(QPoint(599, 899)));
    EXPECT_TRUE(mask.contains(QPoint(300, 700))); // the badge
    // This point is 50 in from the left and top edges, inside the frame but on neither border nor
    // badge, so the mask leaves it out.
    EXPECT_FALSE(mask.contains(QPoint(50, 550)));
    EXPECT_FALSE(mask.contains(QPoint(700, 200))); // the rest of the screen
    // Moved, the ring moves with it.
    controller.showPreview(Rect{100, 100, 300, 300});
    const QRegion moved = controller.window()->mask();
    EXPECT_FALSE(moved.contains(QPoint(1, 501)));
    EXPECT_TRUE(moved.contains(QPoint(101, 501)));
    EXPECT_EQ(TesselPreviewWindow::tint(), QColor::fromRgbF(0.329f, 0.51f, 0.72f, 0.22f));
}

} // namespace
} // namespace qm
