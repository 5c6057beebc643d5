/*
 * Checks the conversion between document coordinates, which start at the primary screen's
 * bottom-left corner with y going up, and X11 root coordinates, which start at the top left with y
 * going down. Rectangles and points are tested in both directions. The last test uses a fake set
 * of screens to check which one contains a point and which one counts as active.
 */
#include "platform/ScreenGeometry.hpp"
#include "platform/fake/FakeScreens.hpp"

#include <gtest/gtest.h>

using namespace qm;

namespace {

struct ConversionCase {
    const char* what;
    // The primary screen in X11 root coordinates; its bottom-left corner is the document side's
    // origin.
    QRectF primaryX11;
    QRectF document;
    QRectF x11;
};

} // namespace

TEST(ScreenGeometry, ConvertsBetweenBottomLeftAndTopLeft)
{
    // x moves by the primary's left edge, and the new y is the primary's bottom edge minus the
    // rectangle's y and height. For the palette that is 900 - 357.5 - 420 = 122.5.
    const ConversionCase cases[] = {
        {"origin corner of a 1440x900 primary", {0, 0, 1440, 900}, {0, 0, 100, 50}, {0, 850, 100, 50}},
        {"top edge", {0, 0, 1440, 900}, {10, 850, 100, 50}, {10, 0, 100, 50}},
        {"palette centred at 0.62", {0, 0, 1440, 900}, {410, 357.5, 620, 420}, {410, 122.5, 620, 420}},
        {"screen above the primary", {0, 0, 1440, 900}, {0, 900, 1920, 1080}, {0, -1080, 1920, 1080}},
        {"screen below the primary", {0, 0, 1440, 900}, {0, -768, 1024, 768}, {0, 900, 1024, 768}},
        {"primary right of another screen", {1280, 0, 1920, 1080}, {0, 0, 1920, 1080}, {1280, 0, 1920, 1080}},
        {"left screen, primary offset", {1280, 0, 1920, 1080}, {-1280, 56, 1280, 1024}, {0, 0, 1280, 1024}},
        {"primary lower than the root top", {0, 200, 1280, 800}, {0, 0, 1280, 800}, {0, 200, 1280, 800}},
        {"fractional", {0, 0, 1280, 800}, {0.5, 0.25, 10.5, 20.25}, {0.5, 779.5, 10.5, 20.25}},
    };
    for (const auto& c : cases) {
        const ScreenGeometry g(c.primaryX11);
        EXPECT_EQ(g.toTopLeft(c.document), c.x11) << c.what;
        EXPECT_EQ(g.toBottomLeft(c.x11), c.document) << c.what;
        EXPECT_EQ(g.toBottomLeft(g.toTopLeft(c.document)), c.document) << c.what;
    }
}

TEST(ScreenGeometry, PointsFlipWithoutHeight)
{
    const ScreenGeometry g(QRectF(0, 0, 1440, 900));
    EXPECT_EQ(g.toTopLeft(QPointF(0, 0)), QPointF(0, 900));
    EXPECT_EQ(g.toTopLeft(QPointF(200, 900)), QPointF(200, 0));
    EXPECT_EQ(g.toBottomLeft(QPointF(200, 100)), QPointF(200, 800));
    const ScreenGeometry offset(QRectF(100, 50, 800, 600));
    // The document origin lands on the primary's bottom-left corner: x is 100 and y is 50 + 600 =
    // 650.
    EXPECT_EQ(offset.toTopLeft(QPointF(0, 0)), QPointF(100, 650));
    EXPECT_EQ(offset.toBottomLeft(QPointF(100, 650)), QPointF(0, 0));
}

TEST(Screens, ScreenContainingAndActiveScreen)
{
    FakeScreens screens;
    const ScreenInfo primary{"primary", {0, 0, 1440, 900}, {0, 25, 1440, 875}};
    const ScreenInfo right{"right", {1440, 0, 1920, 1080}, {1440, 0, 1920, 1050}};
    screens.setScreens({primary, right});

    EXPECT_EQ(screens.screenContaining({0, 0})->name, "primary");
    EXPECT_EQ(screens.screenContaining({1439.5, 899.5})->name, "primary");
    // The shared edge belongs to the screen on its right only.
    EXPECT_EQ(screens.screenContaining({1440, 10})->name, "right");
    // The top edge is excluded like the right one: y = 899.5 is on the primary, y = 900 is not.
    EXPECT_FALSE(screens.screenContaining({100, 900}));
    EXPECT_FALSE(screens.screenContaining({-1, 10}));

    screens.setCursorLocation({2000, 500});
    EXPECT_EQ(screens.activeScreen()->name, "right");
    // Off every screen: the screen of the active window.
    screens.setCursorLocation({5000, 5000});
    EXPECT_EQ(screens.activeScreen()->name, "primary");
    // The index counts within the list given to setScreens. The cursor is still off every screen,
    // so this alone changes the answer.
    screens.setMainScreenIndex(1);
    EXPECT_EQ(screens.activeScreen()->name, "right");

    screens.setScreens({});
    EXPECT_FALSE(screens.activeScreen());
}
