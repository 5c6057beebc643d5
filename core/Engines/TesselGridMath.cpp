/*
 * Turns grid cell ranges and fractional rectangles into window frames, and drags back into either,
 * without keeping state. Both targetFrame overloads standardize the visible frame, clean the gap,
 * lay the window out in doubles and round once at the end. The two drag functions go the other
 * way: they clip the drag to the frame and divide by the cell or frame size, leaving final
 * clamping to the selection constructors. Rows and y fractions count from the top, so these four
 * functions branch on the origin to mirror the y axis.
 */
#include "core/Engines/TesselGridMath.hpp"

#include <cmath>

namespace qm::TesselGridMath {
namespace {

// max and min with the argument order of the geometry as written: when a comparison
// fails (a NaN) the first argument wins, so results do not depend on std's choice.
double maxOf(double a, double b) { return b >= a ? b : a; }
double minOf(double a, double b) { return b < a ? b : a; }

double validGap(double gap) { return gap >= 0 ? gap : 0; }

// Rounded edges, sizes from the rounded edges, never negative.
Rect roundedFrame(double x, double y, double width, double height)
{
    // Both edges are rounded and the size is their difference. With x 10.4 and width 20.4 the
    // edges become 10 and 31, so the width is 21; rounding the width alone would give 20 and move
    // the far edge.
    const double left = std::round(x);
    const double bottom = std::round(y);
    return Rect{left, bottom, maxOf(std::round(x + width) - left, 0), maxOf(std::round(y + height) - bottom, 0)};
}

// floor(v) as a cell index in [lo, hi]. Done in doubles so that a huge or undefined
// value (a degenerate frame, an infinite drag) clamps instead of overflowing.
std::int64_t cellIndex(double v, std::int64_t lo, std::int64_t hi)
{
    const double f = std::floor(v);
    // A NaN needs its own test: it would fail both range comparisons and reach the cast, which is
    // undefined for it.
    if (std::isnan(f) || f <= static_cast<double>(lo))
        return lo;
    if (f >= static_cast<double>(hi))
        return hi;
    return static_cast<std::int64_t>(f);
}

} // namespace

Rect targetFrame(const TesselGridSelection& selection, const Rect& visibleFrame, GridCoordinateOrigin origin,
                 double gap)
{
    const Rect v = visibleFrame.standardized();
    const double g = validGap(gap);
    const double cols = static_cast<double>(selection.totalCols());
    const double rows = static_cast<double>(selection.totalRows());
    const double col = static_cast<double>(selection.col());
    const double row = static_cast<double>(selection.row());
    const double colSpan = static_cast<double>(selection.colSpan());
    const double rowSpan = static_cast<double>(selection.rowSpan());

    // A grid of n rows has n + 1 gaps. With height 1000, gap 10 and 3 rows, a cell is (1000 - 40)
    // / 3 = 320 high. Gaps that outgrow the frame give cells of height 0, not negative ones.
    const double cellHeight = maxOf(v.height - g * (rows + 1), 0) / rows;
    const double height = cellHeight * rowSpan + g * (rowSpan - 1);
    // In the same example, row 1 with span 2 is 650 high and starts at 20 + 320 = 340 from the
    // top, ending at 990. With a bottom-left origin the top edge is 1000 - 340 = 660, and the
    // height comes off to reach the low edge, 10.
    const double y = origin == GridCoordinateOrigin::topLeft ? (v.y + g * (row + 1)) + cellHeight * row
                                                             : (v.maxY() - (cellHeight * row + g * (row + 1))) - height;

    const double cellWidth = maxOf(v.width - g * (cols + 1), 0) / cols;
    const double width = cellWidth * colSpan + g * (colSpan - 1);
    const double x = (v.x + g * (col + 1)) + cellWidth * col;

    return roundedFrame(x, y, width, height);
}

Rect targetFrame(const TesselFreeformSelection& freeform, const Rect& visibleFrame, GridCoordinateOrigin origin,
                 double gap)
{
    const Rect v = visibleFrame.standardized();
    const double g = validGap(gap);
    // Two windows that share an inner edge each give up half a gap, which adds up to one. In a
    // frame 1000 wide with gap 10, the left half spans 10 to 495 and the right half 505 to 990.
    const double half = g * 0.5;
    const double innerWidth = maxOf(v.width - (g + g), 0);
    const double innerHeight = maxOf(v.height - (g + g), 0);

    const double left = freeform.x() > 0 ? half : 0;
    const double right = freeform.x() + freeform.width() < 1 ? half : 0;
    const double top = freeform.y() > 0 ? half : 0;
    const double bottom = freeform.y() + freeform.height() < 1 ? half : 0;

    const double x = ((g + v.x) + freeform.x() * innerWidth) + left;
    // The insets can exceed a narrow selection's share of the frame, so the size stops at 0.
    const double width = maxOf(freeform.width() * innerWidth - left - right, 0);
    const double height = maxOf(freeform.height() * innerHeight - top - bottom, 0);
    const double y = origin == GridCoordinateOrigin::topLeft
        ? ((g + v.y) + freeform.y() * innerHeight) + top
        : ((((g + v.y) + innerHeight) - freeform.y() * innerHeight) - top) - height;

    return roundedFrame(x, y, width, height);
}

TesselGridSelection selection(const Rect& dragRect, const Rect& frame, std::int64_t totalCols, std::int64_t totalRows,
                              GridCoordinateOrigin origin)
{
    // At least one column and row, so the cell size divisions and the upper index bounds below
    // stay valid.
    const std::int64_t cols = totalCols > 1 ? totalCols : 1;
    const std::int64_t rows = totalRows > 1 ? totalRows : 1;
    const TesselGridSelection topLeftCell(0, 0, 1, 1, cols, rows);

    const Rect f = frame.standardized();
    // Written as negated comparisons so that a NaN size also ends here.
    if (!(f.width > 0) || !(f.height > 0))
        return topLeftCell;

    // Intersection of the drag with the frame; no overlap, a mere touch of an edge or
    // an undefined drag all count as missing it.
    const Rect d = dragRect.standardized();
    // The drag's coordinate goes first in these calls: a NaN there survives maxOf and minOf and
    // then fails the overlap test.
    const double minX = maxOf(d.x, f.x);
    const double maxX = minOf(d.maxX(), f.maxX());
    const double minY = maxOf(d.y, f.y);
    const double maxY = minOf(d.maxY(), f.maxY());
    if (!(maxX > minX) || !(maxY > minY))
        return topLeftCell;

    const double cellWidth = f.width / static_cast<double>(cols);
    const double cellHeight = f.height / static_cast<double>(rows);

    // The 0.001 off the far edge keeps a drag ending exactly on a cell boundary out of
    // the next cell.
    const double c0 = (minX - f.x) / cellWidth;
    // With 3 columns over a width of 300 from x 0, a drag from 100 to 200 gives c0 = 1 and c1 =
    // 1.99999, so only column 1 is chosen.
    const double c1 = ((maxX - 0.001) - f.x) / cellWidth;
    double r0 = 0;
    double r1 = 0;
    if (origin == GridCoordinateOrigin::topLeft) {
        r0 = (minY - f.y) / cellHeight;
        r1 = ((maxY - 0.001) - f.y) / cellHeight;
    } else {
        // With y pointing up, the drag's top is maxY, so it decides the first row. The far edge is
        // now minY, so the 0.001 is added, not subtracted.
        r0 = (f.maxY() - maxY) / cellHeight;
        r1 = (f.maxY() - (minY + 0.001)) / cellHeight;
    }

    const std::int64_t col = cellIndex(c0, 0, cols - 1);
    // The lower bound is the first column, so a drag thinner than 0.001 still gives a span of at
    // least 1. The rows do the same.
    const std::int64_t lastCol = cellIndex(c1, col, cols - 1);
    const std::int64_t row = cellIndex(r0, 0, rows - 1);
    const std::int64_t lastRow = cellIndex(r1, row, rows - 1);
    return TesselGridSelection(col, row, lastCol - col + 1, lastRow - row + 1, cols, rows);
}

TesselFreeformSelection freeformSelection(const Rect& dragRect, const Rect& frame, GridCoordinateOrigin origin,
                                          double minFraction)
{
    const Rect f = frame.standardized();
    // An empty frame gives the whole area here, not a corner as in the grid version.
    if (!(f.width > 0) || !(f.height > 0))
        return TesselFreeformSelection(0, 0, 1, 1, minFraction);

    const Rect s = dragRect.standardized();
    // Each edge is clamped on its own, so a drag that misses the frame collapses onto an edge. For
    // a frame from 0 to 200 and a drag from 300 to 400, both edges become 200, giving x = 1 and
    // width 0 for the constructor to widen and pull inside.
    const double left = minOf(maxOf(s.x, f.x), f.maxX());
    const double right = minOf(maxOf(s.maxX(), f.x), f.maxX());
    const double low = minOf(maxOf(s.y, f.y), f.maxY());
    const double high = minOf(maxOf(s.maxY(), f.y), f.maxY());

    const double x = (left - f.x) / f.width;
    const double width = (right - left) / f.width;
    const double height = (high - low) / f.height;
    const double y = origin == GridCoordinateOrigin::topLeft ? (low - f.y) / f.height : (f.maxY() - high) / f.height;
    return TesselFreeformSelection(x, y, width, height, minFraction);
}

Rect convertBottomLeftToTopLeft(const Rect& rect, double primaryScreenHeight)
{
    // With a screen height of 1000, a rectangle at y 100 and 200 high moves to y 700; converting
    // that again gives 1000 - 900 = 100.
    const Rect r = rect.standardized();
    return Rect{r.x, primaryScreenHeight - r.maxY(), r.width, r.height};
}

Rect convertTopLeftToBottomLeft(const Rect& rect, double primaryScreenHeight)
{
    return convertBottomLeftToTopLeft(rect, primaryScreenHeight);
}

} // namespace qm::TesselGridMath
