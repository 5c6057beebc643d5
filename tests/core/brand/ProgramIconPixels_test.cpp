#include "core/Brand/ProgramIconPixels.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace qm;

namespace {

struct IconPixel {
    int a, r, g, b;
};

IconPixel iconPixelAt(const std::vector<std::uint32_t>& pixels, int edge, int x, int y)
{
    const std::uint32_t p = pixels[static_cast<std::size_t>(y * edge + x)];
    return {static_cast<int>(p >> 24), static_cast<int>(p >> 16 & 0xff), static_cast<int>(p >> 8 & 0xff),
            static_cast<int>(p & 0xff)};
}

class ProgramIconPixelsAtEdge : public ::testing::TestWithParam<int> { };

TEST_P(ProgramIconPixelsAtEdge, FourLightCellsInADarkOutlineOnAClearGround)
{
    const int edge = GetParam();
    const std::vector<std::uint32_t> pixels = ProgramIconPixels::render(edge);
    ASSERT_EQ(pixels.size(), static_cast<std::size_t>(edge * edge));

    for (const auto& [x, y] : {std::pair{0, 0}, {edge - 1, 0}, {0, edge - 1}, {edge - 1, edge - 1}})
        EXPECT_EQ(iconPixelAt(pixels, edge, x, y).a, 0) << "corner " << x << "," << y;
    // The gap between the cells, at the centre of the icon, shows the outline or nothing light.
    EXPECT_LT(iconPixelAt(pixels, edge, edge / 2, edge / 2).r, 128);

    // Each cell's centre is opaque near white; walking out of the cell towards the icon's
    // edge the light gives way to the dark outline before the ground.
    const int quarter = edge / 4;
    for (const auto& [cx, cy] : {std::pair{quarter, quarter},
                                 {edge - 1 - quarter, quarter},
                                 {quarter, edge - 1 - quarter},
                                 {edge - 1 - quarter, edge - 1 - quarter}}) {
        const IconPixel centre = iconPixelAt(pixels, edge, cx, cy);
        EXPECT_EQ(centre.a, 255) << "cell at " << cx << "," << cy;
        EXPECT_GE(centre.r, 240);
        EXPECT_GE(centre.b, 240);
        const int step = cx < edge / 2 ? -1 : 1;
        bool sawDark = false;
        for (int x = cx; x >= 0 && x < edge; x += step) {
            const IconPixel p = iconPixelAt(pixels, edge, x, cy);
            if (p.a >= 128 && p.r * 255 <= 60 * p.a)
                sawDark = true;
        }
        EXPECT_TRUE(sawDark) << "no dark outline beside the cell at " << cx << "," << cy;
    }

    // Premultiplied: no channel above its alpha.
    for (std::uint32_t p : pixels) {
        const int a = static_cast<int>(p >> 24);
        EXPECT_LE(static_cast<int>(p >> 16 & 0xff), a);
        EXPECT_LE(static_cast<int>(p >> 8 & 0xff), a);
        EXPECT_LE(static_cast<int>(p & 0xff), a);
    }

    // The same seen from left and right, top and bottom.
    for (int y = 0; y < edge; ++y)
        for (int x = 0; x < edge; ++x) {
            ASSERT_EQ(pixels[y * edge + x], pixels[y * edge + (edge - 1 - x)]) << x << "," << y;
            ASSERT_EQ(pixels[y * edge + x], pixels[(edge - 1 - y) * edge + x]) << x << "," << y;
        }
}

INSTANTIATE_TEST_SUITE_P(Edges, ProgramIconPixelsAtEdge, ::testing::Values(16, 22, 24, 32, 48));

TEST(ProgramIconPixels, NothingForAnEmptyEdge)
{
    EXPECT_TRUE(ProgramIconPixels::render(0).empty());
    EXPECT_TRUE(ProgramIconPixels::render(-3).empty());
    EXPECT_EQ(ProgramIconPixels::render(1).size(), 1U);
}

TEST(ProgramIconPixels, OverAnOpaqueBackground)
{
    const struct {
        std::uint32_t art, background, expected;
    } cases[] = {
        {0x00000000U, 0xff336699U, 0xff336699U}, // clear art shows the background
        {0xfff8f8f8U, 0xff000000U, 0xfff8f8f8U}, // opaque art hides it
        {0x80808080U, 0xff000000U, 0xff808080U}, // half-covered white over black: mid grey
        {0x80000000U, 0xffffffffU, 0xff7f7f7fU}, // half-covered black over white
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProgramIconPixels::over(c.art, c.background), c.expected)
            << std::hex << c.art << " over " << c.background;
}

} // namespace
