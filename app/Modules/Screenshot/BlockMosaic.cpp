/*
 * Hides detail in an image by replacing each square block with its average colour. blockSize picks
 * a side that suits the capture's scale and size, and pixelate works with any side from 1 up,
 * returning a null image on failure.
 */
#include "app/Modules/Screenshot/BlockMosaic.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace qm::BlockMosaic {

int blockSize(QSize pixels, QSizeF points)
{
    // A width under one point is treated as one point, which avoids dividing by zero.
    const double scale = points.width() < 1 ? pixels.width() : pixels.width() / points.width();
    const double base = scale >= 1.5 ? 24 : 14;
    // A capture of 1280 by 960 pixels over 640 points has scale 2 and base 24; 960 / 22 is 43.6,
    // so the side becomes 44. At 300 by 200 pixels and scale 1 the base of 14 wins over 9.1.
    const double side = std::max(base, std::min(pixels.width(), pixels.height()) / 22.0);
    return std::max(1, static_cast<int>(std::round(side)));
}

QImage pixelate(const QImage& source, int block)
{
    if (source.isNull() || block < 1) {
        return {};
    }
    // With 32 bits per pixel each scan line can be read as QRgb; transparency is dropped.
    const QImage in = source.convertToFormat(QImage::Format_RGB32);
    QImage out(in.size(), QImage::Format_RGB32);
    if (in.isNull() || out.isNull()) {
        return {};
    }
    const int width = in.width();
    const int height = in.height();
    // Rounds up so that a partial block at the right edge gets a column: 100 pixels in blocks of
    // 24 make 5, the last 4 pixels wide.
    const int columns = (width + block - 1) / block;
    std::vector<std::uint64_t> sums(static_cast<std::size_t>(columns) * 3);
    for (int top = 0; top < height; top += block) {
        const int bottom = std::min(top + block, height);
        // The sums serve one band of blocks at a time and must start again from zero for the next.
        std::fill(sums.begin(), sums.end(), 0);
        for (int y = top; y < bottom; ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(in.constScanLine(y));
            for (int x = 0; x < width; ++x) {
                std::uint64_t* sum = &sums[static_cast<std::size_t>(x / block) * 3];
                sum[0] += qRed(row[x]);
                sum[1] += qGreen(row[x]);
                sum[2] += qBlue(row[x]);
            }
        }
        for (int column = 0; column < columns; ++column) {
            const int left = column * block;
            const int right = std::min(left + block, width);
            // Edge blocks are divided by the pixels they really have, so they do not come out too
            // dark.
            const std::uint64_t count = static_cast<std::uint64_t>(right - left) * (bottom - top);
            const std::uint64_t* sum = &sums[static_cast<std::size_t>(column) * 3];
            // Adding half the count rounds to the nearest value: a sum of 1003 over 4 pixels gives
            // 251, not 250.
            const QRgb average =
                qRgb(static_cast<int>((sum[0] + count / 2) / count), static_cast<int>((sum[1] + count / 2) / count),
                     static_cast<int>((sum[2] + count / 2) / count));
            for (int y = top; y < bottom; ++y) {
                auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
                std::fill(row + left, row + right, average);
            }
        }
    }
    return out;
}

} // namespace qm::BlockMosaic
