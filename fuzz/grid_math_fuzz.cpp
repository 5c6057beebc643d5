// Arbitrary doubles and grid sizes: selections stay valid and nothing overflows.
#include "core/Engines/TesselGridMath.hpp"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// Hands out the input as consecutive raw values. It does not own the bytes, and both members move
// forward with each read.
struct Reader {
    const std::uint8_t* data;
    std::size_t size;

    template <typename T> T next()
    {
        // Zeroed first because short input fills only the leading bytes: with 3 bytes left, an
        // eight-byte read takes those 3 and leaves 5 zero, and later reads give 0.
        T value{};
        const std::size_t n = size < sizeof(T) ? size : sizeof(T);
        std::memcpy(&value, data, n);
        data += n;
        size -= n;
        return value;
    }
    // Braces fix the evaluation order from left to right, so the same bytes always give the same
    // rectangle.
    qm::Rect rect() { return qm::Rect{next<double>(), next<double>(), next<double>(), next<double>()}; }
};

void check(bool ok)
{
    if (!ok)
        std::abort();
}

void checkGrid(const qm::TesselGridSelection& s)
{
    check(s.totalCols() >= 1 && s.totalRows() >= 1);
    check(s.col() >= 0 && s.col() <= s.totalCols() - 1);
    check(s.row() >= 0 && s.row() <= s.totalRows() - 1);
    // Compares with the remaining columns instead of adding col and span, which could overflow
    // near the 64-bit limit. With 4 columns and col 3, only a span of 1 passes.
    check(s.colSpan() >= 1 && s.colSpan() <= s.totalCols() - s.col());
    check(s.rowSpan() >= 1 && s.rowSpan() <= s.totalRows() - s.row());
}

void checkFreeform(const qm::TesselFreeformSelection& s, double minFraction)
{
    // Repeats the limits expected of the engine: NaN or infinity becomes 0.08, 0 becomes 0.01 and
    // 5 becomes 1.
    double m = std::isfinite(minFraction) ? minFraction : 0.08;
    m = m < 0.01 ? 0.01 : (m > 1 ? 1 : m);
    check(std::isfinite(s.x()) && std::isfinite(s.y()) && std::isfinite(s.width()) && std::isfinite(s.height()));
    check(s.x() >= 0 && s.x() <= 1 - m && s.y() >= 0 && s.y() <= 1 - m);
    check(s.width() <= 1 - s.x() && s.height() <= 1 - s.y());
    // The second case allows for rounding at the edge: with m 0.08, x may be 0.92, and 1 - 0.92
    // comes out just below 0.08.
    check(s.width() >= m || s.width() == 1 - s.x());
    check(s.height() >= m || s.height() == 1 - s.y());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Reader in{data, size};
    const auto origin =
        (in.next<std::uint8_t>() & 1) ? qm::GridCoordinateOrigin::topLeft : qm::GridCoordinateOrigin::bottomLeft;
    const auto cols = in.next<std::int64_t>();
    const auto rows = in.next<std::int64_t>();
    const auto col = in.next<std::int64_t>();
    const auto row = in.next<std::int64_t>();
    const qm::Rect drag = in.rect();
    const qm::Rect frame = in.rect();
    const double minFraction = in.next<double>();
    const double gap = in.next<double>();

    const qm::TesselGridSelection cells(col, row, in.next<std::int64_t>(), in.next<std::int64_t>(), cols, rows);
    checkGrid(cells);
    const qm::TesselGridSelection dragged = qm::TesselGridMath::selection(drag, frame, cols, rows, origin);
    checkGrid(dragged);
    const qm::TesselFreeformSelection free = qm::TesselGridMath::freeformSelection(drag, frame, origin, minFraction);
    checkFreeform(free, minFraction);

    const qm::Rect a = qm::TesselGridMath::targetFrame(cells, frame, origin, gap);
    const qm::Rect b = qm::TesselGridMath::targetFrame(free, frame, origin, gap);
    // The negated form refuses negative sizes only; a NaN compares false and passes.
    check(!(a.width < 0) && !(a.height < 0) && !(b.width < 0) && !(b.height < 0));
    return 0;
}
