/*
 * Draws a square icon of four light rounded tiles with a dark outline into premultiplied ARGB
 * words. render computes the glyph's coverage once, stamps it in dark at each offset around the
 * centre, then in light on top, so the outline is what the light stamp leaves uncovered. Blending
 * runs in floats and is rounded to bytes only at the end; over then flattens such a pixel onto a
 * background.
 */
#include "core/Brand/ProgramIconPixels.hpp"

#include <algorithm>
#include <cmath>

namespace qm::ProgramIconPixels {

namespace {

struct Colour {
    float r, g, b, a; // premultiplied, 0..1
};

Colour premultiplied(int r, int g, int b, int a)
{
    const float alpha = static_cast<float>(a) / 255.0F;
    return {r / 255.0F * alpha, g / 255.0F * alpha, b / 255.0F * alpha, alpha};
}

// How much of the pixel at (x, y) a rounded square covers, from the distance of the
// pixel's centre to its edge.
float roundedSquareCoverage(float x, float y, float left, float top, float size, float radius)
{
    // qx and qy measure how far the point lies past the square shrunk by its radius, which rounds
    // the corners. The signed distance is negative inside: 0 gives coverage 0.5, and half a pixel
    // either way gives 1 or 0.
    const float half = size / 2;
    const float qx = std::abs(x - (left + half)) - (half - radius);
    const float qy = std::abs(y - (top + half)) - (half - radius);
    const float ox = std::max(qx, 0.0F);
    const float oy = std::max(qy, 0.0F);
    const float outside = std::sqrt(ox * ox + oy * oy);
    const float distance = outside + std::min(std::max(qx, qy), 0.0F) - radius;
    return std::clamp(0.5F - distance, 0.0F, 1.0F);
}

// Four rounded squares filling `edge` with a little air around them: coverage 0..1.
std::vector<float> gridShape(int edge)
{
    std::vector<float> shape(static_cast<std::size_t>(edge) * static_cast<std::size_t>(edge), 0.0F);
    const float margin = static_cast<float>(edge) * 0.08F;
    const float gap = static_cast<float>(edge) * 0.14F;
    // An edge of 100 gives margin 8, gap 14 and cell 35: 8 + 35 + 14 + 35 + 8 = 100.
    const float cell = (static_cast<float>(edge) - 2 * margin - gap) / 2;
    const float radius = cell * 0.28F;
    for (int y = 0; y < edge; ++y)
        for (int x = 0; x < edge; ++x) {
            float covered = 0;
            for (int row = 0; row < 2; ++row)
                for (int column = 0; column < 2; ++column)
                    covered =
                        std::max(covered,
                                 roundedSquareCoverage(static_cast<float>(x) + 0.5F, static_cast<float>(y) + 0.5F,
                                                       margin + static_cast<float>(column) * (cell + gap),
                                                       margin + static_cast<float>(row) * (cell + gap), cell, radius));
            shape[static_cast<std::size_t>(y * edge + x)] = covered;
        }
    return shape;
}

void blendOver(Colour& under, const Colour& top, float coverage)
{
    // The colours are premultiplied, so coverage scales all four channels of the top alike.
    const float a = top.a * coverage;
    const float keep = 1 - a;
    under = {top.r * coverage + under.r * keep, top.g * coverage + under.g * keep, top.b * coverage + under.b * keep,
             a + under.a * keep};
}

std::uint32_t channel(float value) { return static_cast<std::uint32_t>(std::clamp(value, 0.0F, 1.0F) * 255 + 0.5F); }

std::uint32_t packed(const Colour& c)
{
    return channel(c.a) << 24 | channel(c.r) << 16 | channel(c.g) << 8 | channel(c.b);
}

} // namespace

// Whole division: 48 gives 2, 47 gives 1, and anything smaller still gets 1.
int outlineWidth(int edge) { return std::max(1, edge / 24); }

std::vector<std::uint32_t> render(int edge)
{
    if (edge <= 0)
        return {};
    const int inset = outlineWidth(edge);
    const int glyph = edge - 2 * inset;
    // An edge of 1 or 2 has no room inside its outline and comes back fully transparent.
    if (glyph <= 0)
        return std::vector<std::uint32_t>(static_cast<std::size_t>(edge) * static_cast<std::size_t>(edge), 0);
    const std::vector<float> shape = gridShape(glyph);
    const Colour dark = premultiplied(20, 20, 24, 235);
    const Colour light = premultiplied(248, 248, 248, 255);

    std::vector<Colour> art(static_cast<std::size_t>(edge) * static_cast<std::size_t>(edge), Colour{0, 0, 0, 0});
    // The glyph's shape at `offset`, filled with one colour, laid over what is there.
    const auto stamp = [&](int dx, int dy, const Colour& colour) {
        for (int y = 0; y < glyph; ++y) {
            const int ty = y + dy;
            if (ty < 0 || ty >= edge)
                continue;
            for (int x = 0; x < glyph; ++x) {
                const int tx = x + dx;
                const float coverage = shape[static_cast<std::size_t>(y * glyph + x)];
                if (tx < 0 || tx >= edge || coverage <= 0)
                    continue;
                blendOver(art[static_cast<std::size_t>(ty * edge + tx)], colour, coverage);
            }
        }
    };
    // An inset of 2 makes 24 dark stamps. Offsets run from 0 to 2 * inset, so each stamp stays
    // within the edge. Light has to come last, or the dark would cover it.
    for (int dx = -inset; dx <= inset; ++dx)
        for (int dy = -inset; dy <= inset; ++dy)
            if (dx != 0 || dy != 0)
                stamp(inset + dx, inset + dy, dark);
    stamp(inset, inset, light);

    std::vector<std::uint32_t> pixels(art.size());
    std::transform(art.begin(), art.end(), pixels.begin(), packed);
    return pixels;
}

// The art must be premultiplied, as its channels are added unscaled. The background's alpha is
// ignored and the result is opaque: 0x80808080 over white keeps 127, and 128 + 127 gives 255.
std::uint32_t over(std::uint32_t art, std::uint32_t background)
{
    const std::uint32_t keep = 255 - (art >> 24);
    std::uint32_t out = 0xff000000U;
    for (int shift : {16, 8, 0}) {
        const std::uint32_t top = art >> shift & 0xffU;
        const std::uint32_t under = background >> shift & 0xffU;
        out |= std::min<std::uint32_t>(255, top + (under * keep + 127) / 255) << shift;
    }
    return out;
}

} // namespace qm::ProgramIconPixels
