/*
 * Checks how a size in points and a scale ratio become a whole number of pixels, with one table
 * row per case.
 */
#include "platform/ScreenCapture.hpp"

#include <gtest/gtest.h>

using namespace qm;

TEST(ScreenCapture, PixelSizesRoundHalfAwayFromZeroAndNeverFallBelowOne)
{
    // Width and height are handled separately: -3 x 5 at ratio 2 gives 1 x 10.
    const struct {
        QSizeF points;
        qreal ratio;
        QSize pixels;
    } cases[] = {
        {{100.25, 40}, 2, {201, 80}}, // 200.5 rounds up, not to even
        {{40, 30}, 1, {40, 30}},
        {{10.5, 10.4}, 1, {11, 10}},
        {{0.2, 0}, 1, {1, 1}}, // a sliver is still one pixel
        {{1280, 720}, 1.5, {1920, 1080}},
        {{-3, 5}, 2, {1, 10}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ScreenCapture::pixelSize(c.points, c.ratio), c.pixels)
            << c.points.width() << "x" << c.points.height() << " at " << c.ratio;
    }
}
