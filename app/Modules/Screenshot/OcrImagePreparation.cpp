/*
 * Turns a picture of screen text into the form the recogniser gets: grey, dark on white, evenly
 * contrasted, large enough and with a margin. prepare() runs the steps in a fixed order, as each
 * relies on the one before: the ground level decides on inversion, the ink level is read from the
 * inverted picture, and line height is measured after the contrast is stretched. The scale and
 * inversion are returned with the image, so results can be related to the source.
 */
#include "app/Modules/Screenshot/OcrImagePreparation.hpp"

#include <QPainter>
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace qm::OcrImagePreparation {

namespace {

// A fixed threshold is enough because prepare() stretches the contrast before lines are measured.
constexpr int inkThreshold = 128;

// The median of the outermost pixels stands for the ground, so text touching the edge does not
// sway it while it covers less than half. Corners count twice. Needs at least one pixel; prepare()
// turns null images away first.
int borderMedian(const QImage& grey)
{
    std::vector<uchar> border;
    const int w = grey.width();
    const int h = grey.height();
    border.reserve(static_cast<std::size_t>(2 * (w + h)));
    for (int x = 0; x < w; ++x) {
        border.push_back(grey.constScanLine(0)[x]);
        border.push_back(grey.constScanLine(h - 1)[x]);
    }
    for (int y = 0; y < h; ++y) {
        border.push_back(grey.constScanLine(y)[0]);
        border.push_back(grey.constScanLine(y)[w - 1]);
    }
    std::nth_element(border.begin(), border.begin() + static_cast<std::ptrdiff_t>(border.size() / 2), border.end());
    return border[border.size() / 2];
}

// The level below which the darkest hundredth of the pixels lies.
int inkLevel(const QImage& grey)
{
    std::array<std::int64_t, 256> histogram{};
    for (int y = 0; y < grey.height(); ++y) {
        const uchar* row = grey.constScanLine(y);
        for (int x = 0; x < grey.width(); ++x) {
            ++histogram[row[x]];
        }
    }
    const std::int64_t total = static_cast<std::int64_t>(grey.width()) * grey.height();
    std::int64_t seen = 0;
    for (int level = 0; level < 256; ++level) {
        seen += histogram[static_cast<std::size_t>(level)];
        // Compared by multiplying to avoid rounding: of 10,000 pixels the level that brings the
        // count to 100 is taken, of 50 the very darkest.
        if (seen * 100 >= total) {
            return level;
        }
    }
    return 255;
}

// Maps `ink` to 0 and `ground` to 255 in a straight line and clamps what lies beyond. With 40 and
// 240, level 140 becomes 128. `ground` has to be above `ink`, or the division fails.
void stretch(QImage& grey, int ink, int ground)
{
    std::array<uchar, 256> table{};
    for (int level = 0; level < 256; ++level) {
        const double t = static_cast<double>(level - ink) / (ground - ink);
        table[static_cast<std::size_t>(level)] = static_cast<uchar>(std::clamp(std::lround(t * 255), 0L, 255L));
    }
    for (int y = 0; y < grey.height(); ++y) {
        uchar* row = grey.scanLine(y);
        for (int x = 0; x < grey.width(); ++x) {
            row[x] = table[row[x]];
        }
    }
}

} // namespace

int typicalLineHeight(const QImage& grey)
{
    std::vector<int> runs;
    int run = 0;
    for (int y = 0; y < grey.height(); ++y) {
        const uchar* row = grey.constScanLine(y);
        const bool ink = std::any_of(row, row + grey.width(), [](uchar v) { return v < inkThreshold; });
        if (ink) {
            ++run;
        } else if (run > 0) {
            runs.push_back(run);
            run = 0;
        }
    }
    // Ink that reaches the bottom row has no blank row after it to end its run.
    if (run > 0) {
        runs.push_back(run);
    }
    if (runs.empty()) {
        return 0;
    }
    // Runs of 20, 22 and 3 rows give 20, so a stray rule or dot hardly matters; of an even count
    // the upper middle is taken.
    std::nth_element(runs.begin(), runs.begin() + static_cast<std::ptrdiff_t>(runs.size() / 2), runs.end());
    return runs[runs.size() / 2];
}

Prepared prepare(const QImage& source, Scaling scaling)
{
    Prepared result;
    if (source.isNull()) {
        return result;
    }
    QImage grey = source.convertToFormat(QImage::Format_Grayscale8);
    if (grey.isNull()) {
        return result;
    }
    int ground = borderMedian(grey);
    if (ground < 128) {
        grey.invertPixels();
        ground = 255 - ground;
        result.inverted = true;
    }
    // An almost flat picture is left alone: stretching would blow its noise up into ink, and equal
    // levels would divide by zero.
    if (const int ink = inkLevel(grey); ground - ink > 16) {
        stretch(grey, ink, ground);
    }
    if (const int line = typicalLineHeight(grey); line > 0 && line < scaling.lineHeight) {
        const double wanted = scaling.lineHeight / line;
        result.scale = std::min(scaling.wholeFactor ? std::ceil(wanted) : wanted, largestScale);
        grey = grey.scaled(static_cast<int>(std::lround(grey.width() * result.scale)),
                           static_cast<int>(std::lround(grey.height() * result.scale)), Qt::IgnoreAspectRatio,
                           Qt::SmoothTransformation);
    }
    result.image = QImage(grey.width() + 2 * padding, grey.height() + 2 * padding, QImage::Format_Grayscale8);
    if (result.image.isNull()) {
        return Prepared{};
    }
    result.image.fill(255);
    QPainter painter(&result.image);
    painter.drawImage(padding, padding, grey);
    return result;
}

} // namespace qm::OcrImagePreparation
