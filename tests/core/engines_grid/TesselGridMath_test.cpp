/*
 * Checks the geometry that turns a choice of cells or of fractions into a frame, and a dragged
 * rectangle back into such a choice. Selections clamp their values when they are built, so the
 * frame functions start from ranges that already fit. Row 0 and y = 0 of a selection mean the top
 * in either coordinate origin, while frames and drags follow the origin passed in. Tables of
 * inputs and exact results do much of the work: selection fields are compared with ==, so even a
 * reordered sum can fail a case by its last bit.
 */
#include "core/Engines/TesselGridMath.hpp"
#include "core/Storage/JsonReader.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>
#include <ostream>

namespace qm {
// GoogleTest finds PrintTo by argument-dependent lookup, so these overloads must stay in the
// namespace of the types they print; in the unnamed namespace below they would not be picked up.
void PrintTo(const Rect& r, std::ostream* os)
{
    *os << "(" << r.x << ", " << r.y << ", " << r.width << ", " << r.height << ")";
}
void PrintTo(const TesselGridSelection& s, std::ostream* os)
{
    *os << "(" << s.col() << ", " << s.row() << ", " << s.colSpan() << ", " << s.rowSpan() << ", " << s.totalCols()
        << ", " << s.totalRows() << ")";
}
void PrintTo(const TesselFreeformSelection& s, std::ostream* os)
{
    // Seventeen significant digits tell any two different doubles apart. With the stream's default
    // of six, 0.08 and 0.07999999999999996 would both read 0.08 in a failure message.
    os->precision(17);
    *os << "(" << s.x() << ", " << s.y() << ", " << s.width() << ", " << s.height() << ")";
}
} // namespace qm

using namespace qm;

namespace {

// y grows upwards from the bottom edge: the upper half of a 1000 x 800 frame starts at y = 400.
constexpr auto BL = GridCoordinateOrigin::bottomLeft;
// y grows downwards from the top edge: the same upper half starts at y = 0.
constexpr auto TL = GridCoordinateOrigin::topLeft;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
// Used as position, span and total at once, this makes a plain sum of position and span overflow.
constexpr std::int64_t i64max = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t i64min = std::numeric_limits<std::int64_t>::min();

// The constructor clamps, so the selection may hold other values than the arguments: sel(9, -1, 4,
// 0, 8, 6) is the single cell in column 7, row 0.
TesselGridSelection sel(std::int64_t c, std::int64_t r, std::int64_t cs, std::int64_t rs, std::int64_t tc,
                        std::int64_t tr)
{
    return TesselGridSelection(c, r, cs, rs, tc, tr);
}

// EXPECT rather than ASSERT, so one wrong field does not hide the others. A failure is reported at
// a line in here, which is why callers in a loop add a SCOPED_TRACE to tell which case it was.
void expectFields(const TesselGridSelection& s, std::int64_t c, std::int64_t r, std::int64_t cs, std::int64_t rs,
                  std::int64_t tc, std::int64_t tr)
{
    EXPECT_EQ(s.col(), c);
    EXPECT_EQ(s.row(), r);
    EXPECT_EQ(s.colSpan(), cs);
    EXPECT_EQ(s.rowSpan(), rs);
    EXPECT_EQ(s.totalCols(), tc);
    EXPECT_EQ(s.totalRows(), tr);
}

// Takes the exact doubles: a size cut off at the far edge is 1 - 0.92 = 0.07999999999999996, which
// must not be written as 0.08 in a table.
void expectFields(const TesselFreeformSelection& s, double x, double y, double w, double h)
{
    EXPECT_EQ(s.x(), x);
    EXPECT_EQ(s.y(), y);
    EXPECT_EQ(s.width(), w);
    EXPECT_EQ(s.height(), h);
}

} // namespace

// --- Grid selection clamping ---------------------------------------------------------

TEST(TesselGridSelection, ClampsIntoTheGrid)
{
    // The clamping has an order: totals are raised to at least 1, then the position is held within
    // 0 to total - 1, then the span within 1 to total - position. For (3, 2, 9, -4) on 8 x 6,
    // column 3 leaves five columns, so the span 9 becomes 5, and the row span -4 becomes 1. With
    // i64max throughout, the position i64max - 1 leaves a span of 1; comparing position + span
    // with the total instead would overflow.
    struct Case {
        std::int64_t in[6];
        std::int64_t out[6];
    };
    const Case cases[] = {
        {{-3, 9, 0, 5, 8, 0}, {0, 0, 1, 1, 8, 1}},
        {{2, 1, 3, 2, 8, 6}, {2, 1, 3, 2, 8, 6}},
        {{7, 5, 10, 10, 8, 6}, {7, 5, 1, 1, 8, 6}},
        {{9, -1, 4, 0, 8, 6}, {7, 0, 1, 1, 8, 6}},
        {{3, 2, 9, -4, 8, 6}, {3, 2, 5, 1, 8, 6}},
        {{0, 0, 0, 0, 0, 0}, {0, 0, 1, 1, 1, 1}},
        {{5, 5, 5, 5, -5, -5}, {0, 0, 1, 1, 1, 1}},
        {{i64min, i64max, i64min, i64max, i64max, i64min}, {0, 0, 1, 1, i64max, 1}},
        {{i64max, i64max, i64max, i64max, i64max, i64max}, {i64max - 1, i64max - 1, 1, 1, i64max, i64max}},
    };
    for (const auto& c : cases) {
        // Shows the selection after clamping, not the raw input of the case.
        SCOPED_TRACE(::testing::PrintToString(sel(c.in[0], c.in[1], c.in[2], c.in[3], c.in[4], c.in[5])));
        expectFields(sel(c.in[0], c.in[1], c.in[2], c.in[3], c.in[4], c.in[5]), c.out[0], c.out[1], c.out[2], c.out[3],
                     c.out[4], c.out[5]);
    }
}

TEST(TesselGridSelection, EqualityAndHashCoverAllSixFields)
{
    EXPECT_EQ(sel(1, 2, 3, 1, 8, 6), sel(1, 2, 3, 1, 8, 6));
    // Equal selections must share a hash. Unequal ones may collide, so nothing is asked of their
    // hashes.
    EXPECT_EQ(qHash(sel(1, 2, 3, 1, 8, 6)), qHash(sel(1, 2, 3, 1, 8, 6)));
    EXPECT_EQ(sel(-1, 0, 1, 1, 8, 6), sel(0, 0, 1, 1, 8, 6)); // equal once clamped
    // The same cells on a grid with one more row are another selection, as they cover another part
    // of the frame.
    EXPECT_NE(sel(1, 2, 3, 1, 8, 6), sel(1, 2, 3, 1, 8, 7));
    EXPECT_NE(sel(1, 2, 3, 1, 8, 6), sel(2, 1, 3, 1, 8, 6));
}

// --- Freeform normalisation ----------------------------------------------------------

TEST(TesselFreeformSelection, Normalises)
{
    // The minimum is settled first, within 0.01 to 1. The origin is then held within 0 to 1 -
    // minimum, and the size within the minimum to 1 - origin. For y = 0.95 and an undefined
    // height, y becomes 0.92 and the height first 0.08, then 1 - 0.92 = 0.07999999999999996, so
    // the far edge stays inside.
    struct Case {
        double in[5]; // x, y, width, height, minFraction
        double out[4];
    };
    // Infinite values count as undefined, not as very large: an infinite x gives 0 rather than
    // 0.92, and an infinite width gives the minimum rather than 1.
    const Case cases[] = {
        {{-0.2, 0.95, 0, kNaN, 0.08}, {0, 0.92, 0.08, 0.07999999999999996}},
        {{0.15, 0.05, 0.7, 0.9, 0.08}, {0.15, 0.05, 0.7, 0.9}},
        {{0.5, 0.25, 0.9, 0.9, 0.08}, {0.5, 0.25, 0.5, 0.75}},
        {{kInf, -kInf, kInf, -kInf, 0.08}, {0, 0, 0.08, 0.08}},
        {{kNaN, kNaN, kNaN, kNaN, 0.08}, {0, 0, 0.08, 0.08}},
        {{0, 0, -3, 0.01, 0.08}, {0, 0, 0.08, 0.08}},
        {{0, 0, 1, 1, 0.08}, {0, 0, 1, 1}},
        // minFraction 5 is used as 1: the whole frame.
        {{0.5, 0.5, 0.5, 0.5, 5}, {0, 0, 1, 1}},
        // minFraction 0.001 is used as 0.01.
        {{0.995, 0, 0.001, 0.5, 0.001}, {0.99, 0, 0.01, 0.5}},
        // NaN and infinite minFraction fall back to 0.08.
        {{0.99, 0, 0, 0, kNaN}, {0.92, 0, 0.07999999999999996, 0.08}},
        {{0.99, 0, 0, 0, kInf}, {0.92, 0, 0.07999999999999996, 0.08}},
        {{0, 0, 0, 0, -1}, {0, 0, 0.01, 0.01}},
    };
    for (const auto& c : cases) {
        const TesselFreeformSelection s(c.in[0], c.in[1], c.in[2], c.in[3], c.in[4]);
        SCOPED_TRACE(::testing::PrintToString(s));
        expectFields(s, c.out[0], c.out[1], c.out[2], c.out[3]);
    }
}

TEST(TesselFreeformSelection, DefaultMinimumIsEightPercent)
{
    EXPECT_EQ(TesselFreeformSelection::defaultMinFraction, 0.08);
    // Leaving out the last argument must give the same result as passing 0.08, with sizes of 0
    // raised to it.
    EXPECT_EQ(TesselFreeformSelection(0.3, 0.3, 0, 0), TesselFreeformSelection(0.3, 0.3, 0.08, 0.08, 0.08));
}

TEST(TesselFreeformSelection, NegativeZeroEqualsAndHashesLikeZero)
{
    // 0.0 and -0.0 compare equal but differ in their sign bit. A hash taken from the raw bits
    // would break the rule that equal values hash alike, and lookups in a QHash or QSet would
    // miss.
    const TesselFreeformSelection plus(0.0, 0.0, 0.5, 0.5);
    const TesselFreeformSelection minus(-0.0, -0.0, 0.5, 0.5);
    EXPECT_EQ(plus, minus);
    EXPECT_EQ(qHash(plus), qHash(minus));
    // A seed other than the default must not bring the difference back.
    EXPECT_EQ(qHash(plus, 7), qHash(minus, 7));
}

TEST(TesselFreeformSelection, JsonWritesValuesAndNormalisesOnReading)
{
    // These fractions are exact in binary, lie inside the frame and exceed the minimum, so neither
    // writing nor normalising changes them.
    const TesselFreeformSelection s(0.25, 0.125, 0.5, 0.75);
    EXPECT_EQ(s.toJson(), nlohmann::json::parse(R"({"x":0.25,"y":0.125,"width":0.5,"height":0.75})"));
    EXPECT_EQ(TesselFreeformSelection::fromJson(s.toJson()), s);

    // Numbers out of range are no decoding error: they go through the same clamping as in the
    // constructor, and the unknown key is ignored. y = 2 becomes 0.92, which leaves 1 - 0.92 of
    // the height 5.
    const auto odd =
        TesselFreeformSelection::fromJson(nlohmann::json::parse(R"({"x":-1,"y":2,"width":0,"height":5,"extra":true})"));
    expectFields(odd, 0, 0.92, 0.08, 0.07999999999999996);

    // A missing key, a null, a number written as text and an array instead of an object are
    // refused; no default steps in for them.
    const char* bad[] = {
        R"({"y":0,"width":1,"height":1})",
        R"({"x":0,"y":0,"width":1})",
        R"({"x":0,"y":null,"width":1,"height":1})",
        R"({"x":"0","y":0,"width":1,"height":1})",
        R"([0,0,1,1])",
    };
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        EXPECT_THROW(TesselFreeformSelection::fromJson(nlohmann::json::parse(text)), JsonDecodeError);
    }
}

// --- Grid frames ---------------------------------------------------------------------

TEST(TesselGridMathGridFrame, WorkedExamples)
{
    // The gap lies around the grid as well as between its cells, so n columns have n + 1 gaps. For
    // the left half of 1440 points with a gap of 8, a column is (1440 - 9 * 8) / 8 = 171 wide, and
    // four of them with three gaps between make 4 * 171 + 3 * 8 = 708.
    struct Case {
        const char* what;
        TesselGridSelection selection;
        Rect visible;
        GridCoordinateOrigin origin;
        double gap;
        Rect expected;
    };
    // Rounding applies to the two edges, not to the size. In the 3x3 centre a row is (800 - 40) /
    // 3 = 253.33 high, so the edges 273.33 and 526.67 become 273 and 527 and the height is 254,
    // although 253.33 alone would round to 253.
    const Case cases[] = {
        {"left half, bottom-left", sel(0, 0, 4, 6, 8, 6), {0, 25, 1440, 875}, BL, 8, {8, 33, 708, 859}},
        {"right half, bottom-left", sel(4, 0, 4, 6, 8, 6), {0, 25, 1440, 875}, BL, 8, {724, 33, 708, 859}},
        {"left half, top-left", sel(0, 0, 4, 6, 8, 6), {0, 25, 1440, 875}, TL, 8, {8, 33, 708, 859}},
        {"1x1 grid, bottom-left", sel(0, 0, 1, 1, 1, 1), {0, 0, 1000, 800}, BL, 10, {10, 10, 980, 780}},
        {"1x1 grid, top-left", sel(0, 0, 1, 1, 1, 1), {0, 0, 1000, 800}, TL, 10, {10, 10, 980, 780}},
        {"3x3 centre, bottom-left", sel(1, 1, 1, 1, 3, 3), {0, 0, 1000, 800}, BL, 10, {340, 273, 320, 254}},
        {"3x3 centre, top-left", sel(1, 1, 1, 1, 3, 3), {0, 0, 1000, 800}, TL, 10, {340, 273, 320, 254}},
        // Row 0 is the top in both origins.
        {"top row, bottom-left", sel(0, 0, 1, 1, 1, 2), {0, 0, 1000, 800}, BL, 0, {0, 400, 1000, 400}},
        {"top row, top-left", sel(0, 0, 1, 1, 1, 2), {0, 0, 1000, 800}, TL, 0, {0, 0, 1000, 400}},
        {"bottom row, bottom-left", sel(0, 1, 1, 1, 1, 2), {0, 0, 1000, 800}, BL, 0, {0, 0, 1000, 400}},
        {"top third, offset frame, bottom-left",
         sel(0, 0, 2, 1, 2, 3),
         {100, 50, 600, 300},
         BL,
         0,
         {100, 250, 600, 100}},
        {"top third, offset frame, top-left", sel(0, 0, 2, 1, 2, 3), {100, 50, 600, 300}, TL, 0, {100, 50, 600, 100}},
        // Edges are rounded half away from zero and the size follows from them.
        {"half-point edges", sel(0, 0, 1, 1, 1, 1), {-10.5, 10.5, 100, 100}, BL, 0, {-11, 11, 101, 100}},
        {"half-point edges, top-left", sel(0, 0, 1, 1, 1, 1), {10.5, -10.5, 100, 100}, TL, 0, {11, -11, 100, 101}},
        // A negative or undefined gap counts as none.
        {"negative gap", sel(0, 0, 1, 1, 2, 1), {0, 0, 1000, 800}, BL, -5, {0, 0, 500, 800}},
        {"NaN gap", sel(1, 0, 1, 1, 2, 1), {0, 0, 1000, 800}, BL, kNaN, {500, 0, 500, 800}},
        // A gap larger than the frame leaves cells of no size, never negative.
        {"gap beyond frame", sel(0, 0, 1, 1, 2, 2), {0, 0, 100, 100}, BL, 200, {200, -100, 0, 0}},
        {"gap beyond frame, top-left", sel(1, 1, 1, 1, 2, 2), {0, 0, 100, 100}, TL, 200, {400, 400, 0, 0}},
        // A frame with negative sizes is read standardised.
        {"negative-size frame", sel(1, 1, 1, 1, 3, 3), {1000, 800, -1000, -800}, BL, 10, {340, 273, 320, 254}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(TesselGridMath::targetFrame(c.selection, c.visible, c.origin, c.gap), c.expected);
    }
}

TEST(TesselGridMathGridFrame, NeighboursStayExactlyOneGapApart)
{
    // 1001 points over three columns gives fractional cells; edges are still whole
    // points and every pair of neighbours is exactly the gap apart.
    for (const auto origin : {BL, TL}) {
        // The gaps are whole numbers, and the equality below depends on it: two edges a whole
        // number apart have the same fraction and round the same way. With three columns and a gap
        // of 7, a column is 324.33 wide; the first ends at 344.33 and the next starts at 351.33,
        // giving 344 and 351.
        for (const double gap : {0.0, 7.0, 8.0}) {
            for (const std::int64_t cols : {3, 7, 9}) {
                const Rect visible{13, 25, 1001, 877};
                Rect previous = TesselGridMath::targetFrame(sel(0, 0, 1, 1, cols, cols), visible, origin, gap);
                EXPECT_EQ(previous.x, 13 + gap);
                for (std::int64_t c = 1; c < cols; ++c) {
                    // Taking column c together with row c walks down the diagonal, so one pass
                    // checks the neighbours on both axes.
                    const Rect next = TesselGridMath::targetFrame(sel(c, c, 1, 1, cols, cols), visible, origin, gap);
                    EXPECT_EQ(next.x - (previous.x + previous.width), gap) << "col " << c;
                    // Higher rows lie further down. With the top-left origin the next frame
                    // therefore has the larger y, with the bottom-left origin the smaller one, and
                    // the subtraction swaps its sides.
                    if (origin == TL)
                        EXPECT_EQ(next.y - (previous.y + previous.height), gap) << "row " << c;
                    else
                        EXPECT_EQ(previous.y - (next.y + next.height), gap) << "row " << c;
                    previous = next;
                }
                // After the loop this is the last column: its far edge keeps one gap to the frame,
                // so rounding errors have not added up along the way.
                EXPECT_EQ(previous.x + previous.width, 13 + 1001 - gap);
            }
        }
    }
}

TEST(TesselGridMathGridFrame, SpanCoversTheGapsBetweenItsCells)
{
    // A column is (1000 - 5 * 8) / 4 = 240 wide. The first runs from 8 to 248, the second from 256
    // to 496, and the span of both from 8 to 496, with the gap at 248 filled.
    const Rect visible{0, 0, 1000, 800};
    const Rect left = TesselGridMath::targetFrame(sel(0, 0, 1, 1, 4, 1), visible, BL, 8);
    const Rect right = TesselGridMath::targetFrame(sel(1, 0, 1, 1, 4, 1), visible, BL, 8);
    const Rect both = TesselGridMath::targetFrame(sel(0, 0, 2, 1, 4, 1), visible, BL, 8);
    EXPECT_EQ(both.x, left.x);
    EXPECT_EQ(both.x + both.width, right.x + right.width);
}

// --- Freeform frames -----------------------------------------------------------------

TEST(TesselGridMathFreeformFrame, WorkedExamples)
{
    // The frame is first inset by the whole gap, the fractions are taken of what remains, and
    // edges inside the frame then give up half a gap more. For the inner rectangle, x = 0.15 gives
    // 10 + 0.15 * 980 + 5 = 162, and the right edge 10 + 0.85 * 980 - 5 = 838, so the width is
    // 676. Edges at 0 or 1 get no extra half gap.
    struct Case {
        const char* what;
        TesselFreeformSelection selection;
        Rect visible;
        GridCoordinateOrigin origin;
        double gap;
        Rect expected;
    };
    // When the gap leaves no room the sizes stop at 0, yet the position still moves. With a gap of
    // 80 in 100 points the inset frame has shrunk to the point (80, 80); the inner edges add half
    // a gap, giving x = 80 + 40 and, counted down from the top, y = 80 - 40.
    const Case cases[] = {
        {"left half", {0, 0, 0.5, 1}, {0, 0, 1000, 800}, BL, 10, {10, 10, 485, 780}},
        {"right half", {0.5, 0, 0.5, 1}, {0, 0, 1000, 800}, BL, 10, {505, 10, 485, 780}},
        {"inner rectangle", {0.15, 0.05, 0.7, 0.9}, {0, 0, 1000, 800}, BL, 10, {162, 54, 676, 692}},
        {"inner rectangle, top-left", {0.15, 0.05, 0.7, 0.9}, {0, 0, 1000, 800}, TL, 10, {162, 54, 676, 692}},
        // The top quarter: y = 0 is the top in both origins, only its lower edge is inset.
        {"top quarter, bottom-left", {0, 0, 1, 0.25}, {0, 0, 1000, 800}, BL, 10, {10, 600, 980, 190}},
        {"top quarter, top-left", {0, 0, 1, 0.25}, {0, 0, 1000, 800}, TL, 10, {10, 10, 980, 190}},
        {"bottom quarter, bottom-left", {0, 0.75, 1, 0.25}, {0, 0, 1000, 800}, BL, 10, {10, 10, 980, 190}},
        {"whole frame, no gap", {0, 0, 1, 1}, {40, 25, 1400, 875}, BL, 0, {40, 25, 1400, 875}},
        {"offset frame", {0.5, 0.5, 0.5, 0.5}, {100, 200, 400, 300}, BL, 0, {300, 200, 200, 150}},
        {"offset frame, top-left", {0.5, 0.5, 0.5, 0.5}, {100, 200, 400, 300}, TL, 0, {300, 350, 200, 150}},
        // Half-point edges round away from zero: 50.5 -> 51.
        {"half-point left half", {0, 0, 0.5, 1}, {0, 0, 101, 100}, BL, 0, {0, 0, 51, 100}},
        {"half-point right half", {0.5, 0, 0.5, 1}, {0, 0, 101, 100}, BL, 0, {51, 0, 50, 100}},
        {"negative gap", {0, 0, 0.5, 1}, {0, 0, 1000, 800}, BL, -10, {0, 0, 500, 800}},
        {"NaN gap", {0.5, 0, 0.5, 1}, {0, 0, 1000, 800}, BL, kNaN, {500, 0, 500, 800}},
        {"gap beyond frame", {0.5, 0.5, 0.5, 0.5}, {0, 0, 100, 100}, BL, 80, {120, 40, 0, 0}},
        {"gap beyond frame, top-left", {0, 0, 1, 1}, {0, 0, 100, 100}, TL, 80, {80, 80, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(TesselGridMath::targetFrame(c.selection, c.visible, c.origin, c.gap), c.expected);
    }
}

TEST(TesselGridMathFreeformFrame, MeetingSelectionsLeaveOneGap)
{
    const Rect visible{0, 25, 1440, 875};
    // Both sides of the split give up half the gap. At 0.3 the split lies at 8 + 0.3 * 1424 =
    // 435.2, so the left frame ends at 431.2 and the right one starts at 439.2; rounded to 431 and
    // 439 they stay 8 apart.
    for (const double split : {0.3, 0.5, 0.61}) {
        const Rect left = TesselGridMath::targetFrame(TesselFreeformSelection(0, 0, split, 1), visible, BL, 8);
        const Rect right = TesselGridMath::targetFrame(TesselFreeformSelection(split, 0, 1 - split, 1), visible, BL, 8);
        EXPECT_EQ(right.x - (left.x + left.width), 8) << split;
    }
}

// --- Drag rectangles to grid selections ----------------------------------------------

TEST(TesselGridMathDrag, GridSelectionFromDrag)
{
    // A drag selects the cells it touches. In the worked example cells are 100 x 100: x from 100
    // to 350 touches columns 1 to 3, y from 100 to 250 rows 1 and 2. With the bottom-left origin
    // the same y range lies 350 to 500 below the top, which is rows 3 and 4.
    struct Case {
        const char* what;
        Rect drag;
        Rect frame;
        std::int64_t cols;
        std::int64_t rows;
        GridCoordinateOrigin origin;
        std::int64_t out[6];
    };
    const Rect f{0, 0, 800, 600};
    // The far edge is moved back by 0.001 before its cell is looked up, so a drag that ends on a
    // boundary does not take in the next cell: 100.0005 still counts as column 0, while 100.002
    // reaches column 1. Merely touching the frame from outside is a miss.
    const Case cases[] = {
        {"worked example, top-left", {100, 100, 250, 150}, f, 8, 6, TL, {1, 1, 3, 2, 8, 6}},
        {"worked example, bottom-left", {100, 100, 250, 150}, f, 8, 6, BL, {1, 3, 3, 2, 8, 6}},
        {"ends on cell boundaries, top-left", {0, 0, 100, 75}, {0, 0, 800, 450}, 8, 6, TL, {0, 0, 1, 1, 8, 6}},
        {"ends on cell boundaries, bottom-left", {0, 0, 100, 75}, {0, 0, 800, 450}, 8, 6, BL, {0, 5, 1, 1, 8, 6}},
        {"ends inside the 0.001 margin", {0, 0, 100.0005, 100}, f, 8, 6, TL, {0, 0, 1, 1, 8, 6}},
        {"ends past the 0.001 margin", {0, 0, 100.002, 100.002}, f, 8, 6, TL, {0, 0, 2, 2, 8, 6}},
        {"negative sizes", {350, 250, -250, -150}, f, 8, 6, TL, {1, 1, 3, 2, 8, 6}},
        {"negative sizes, bottom-left", {350, 250, -250, -150}, f, 8, 6, BL, {1, 3, 3, 2, 8, 6}},
        {"covers the frame", {-50, -50, 1000, 1000}, f, 8, 6, BL, {0, 0, 8, 6, 8, 6}},
        {"past the far corner", {700, 500, 500, 500}, f, 8, 6, TL, {7, 5, 1, 1, 8, 6}},
        {"past the far corner, bottom-left", {700, 500, 500, 500}, f, 8, 6, BL, {7, 0, 1, 1, 8, 6}},
        {"offset frame", {150, 250, 1, 1}, {100, 200, 800, 600}, 8, 6, TL, {0, 0, 1, 1, 8, 6}},
        {"offset frame, last cell", {850, 750, 10, 10}, {100, 200, 800, 600}, 8, 6, TL, {7, 5, 1, 1, 8, 6}},
        {"offset frame, last cell, bottom-left",
         {850, 750, 10, 10},
         {100, 200, 800, 600},
         8,
         6,
         BL,
         {7, 0, 1, 1, 8, 6}},
        // Misses: the top-left cell of the (clamped) grid.
        {"outside", {900, 100, 50, 50}, f, 8, 6, TL, {0, 0, 1, 1, 8, 6}},
        {"touches the right edge", {800, 0, 50, 50}, f, 8, 6, TL, {0, 0, 1, 1, 8, 6}},
        {"zero-size drag", {100, 100, 0, 0}, f, 8, 6, TL, {0, 0, 1, 1, 8, 6}},
        {"zero-width frame", {0, 0, 10, 10}, {0, 0, 0, 600}, 8, 6, TL, {0, 0, 1, 1, 8, 6}},
        {"empty grid", {500, 500, 10, 10}, f, 0, -2, TL, {0, 0, 1, 1, 1, 1}},
        {"undefined drag", {kNaN, 0, 10, 10}, f, 8, 6, TL, {0, 0, 1, 1, 8, 6}},
        {"undefined frame", {0, 0, 10, 10}, {0, 0, kNaN, 600}, 8, 6, TL, {0, 0, 1, 1, 8, 6}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        expectFields(TesselGridMath::selection(c.drag, c.frame, c.cols, c.rows, c.origin), c.out[0], c.out[1], c.out[2],
                     c.out[3], c.out[4], c.out[5]);
    }
}

TEST(TesselGridMathDrag, DegenerateSizesClampInsteadOfOverflowing)
{
    // Cells far smaller than a point, drags of unbounded size and grids of the largest
    // size still give a valid selection inside the grid.
    struct Case {
        // Infinite or huge values are chosen so that the arithmetic itself breaks down: -infinity
        // plus an infinite width is NaN, and a cell of 1000 / i64max points gives indices near the
        // 64-bit limit. Converting a double beyond that limit to an integer is undefined in C++,
        // so an index has to be limited while it is still a double.
        Rect drag;
        Rect frame;
        std::int64_t cols;
        std::int64_t rows;
    };
    const Case cases[] = {
        {{-kInf, -kInf, kInf, kInf}, {0, 0, 1e-300, 1e-300}, i64max, i64max},
        {{0, 0, kInf, kInf}, {0, 0, kInf, kInf}, 8, 6},
        {{-1e308, -1e308, 1e308, 1e308}, {-1e308, -1e308, 1e308, 1e308}, 8, 6},
        {{0, 0, 1000, 600}, {0, 0, 1000, 600}, i64max, i64max},
        {{999, 599, 1, 1}, {0, 0, 1000, 600}, i64max, i64max},
        {{1e-300, 1e-300, 1e-300, 1e-300}, {0, 0, 1e-300, 1e-300}, i64max, 3},
    };
    for (const auto origin : {TL, BL}) {
        for (const auto& c : cases) {
            // Which cells come out is left open; the checks below ask for the requested totals and
            // a range that fits into them.
            const auto s = TesselGridMath::selection(c.drag, c.frame, c.cols, c.rows, origin);
            SCOPED_TRACE(::testing::PrintToString(s));
            EXPECT_EQ(s.totalCols(), c.cols);
            EXPECT_EQ(s.totalRows(), c.rows);
            EXPECT_GE(s.col(), 0);
            EXPECT_GE(s.row(), 0);
            EXPECT_GE(s.colSpan(), 1);
            EXPECT_GE(s.rowSpan(), 1);
            // Subtracting keeps the check itself from overflowing, which col + colSpan could do
            // for a wrong span on a grid of i64max columns.
            EXPECT_LE(s.colSpan(), c.cols - s.col());
            EXPECT_LE(s.rowSpan(), c.rows - s.row());
        }
    }
}

// --- Drag rectangles to freeform selections ------------------------------------------

TEST(TesselGridMathDrag, FreeformSelectionFromDrag)
{
    // The drag is cut to the frame before it is divided by the frame's size. x = 900 in a frame
    // 800 wide becomes 800, so the fraction is 1 with no width left, and normalising turns that
    // into 0.92 and 0.07999999999999996. Unlike a grid selection, a drag beside the frame is thus
    // no miss but ends up at the nearest edge.
    struct Case {
        const char* what;
        Rect drag;
        Rect frame;
        GridCoordinateOrigin origin;
        double minFraction;
        double out[4];
    };
    const Rect f{0, 0, 800, 600};
    // With the bottom-left origin y is measured from the top: a band from 0 to 150 in 600 points
    // has its upper edge 450 below the top, hence 0.75. A frame without area has nothing to divide
    // by and gives the whole frame; a height of -0.0 counts as none.
    const Case cases[] = {
        {"centre, top-left", {200, 150, 400, 300}, f, TL, 0.08, {0.25, 0.25, 0.5, 0.5}},
        {"centre, bottom-left", {200, 150, 400, 300}, f, BL, 0.08, {0.25, 0.25, 0.5, 0.5}},
        {"right of the frame",
         {900, 100, 50, 50},
         f,
         TL,
         0.08,
         {0.92, 100.0 / 600.0, 0.07999999999999996, 50.0 / 600.0}},
        {"low band, top-left", {0, 0, 400, 150}, f, TL, 0.08, {0, 0, 0.5, 0.25}},
        {"low band, bottom-left", {0, 0, 400, 150}, f, BL, 0.08, {0, 0.75, 0.5, 0.25}},
        {"negative sizes", {600, 450, -400, -300}, f, TL, 0.08, {0.25, 0.25, 0.5, 0.5}},
        {"clamped to the frame", {-100, -100, 500, 400}, f, TL, 0.08, {0, 0, 0.5, 0.5}},
        {"offset frame", {300, 350, 200, 150}, {100, 200, 400, 300}, BL, 0.08, {0.5, 0, 0.5, 0.5}},
        {"below the minimum", {100, 100, 1, 1}, f, TL, 0.2, {0.125, 100.0 / 600.0, 0.2, 0.2}},
        {"empty frame", {100, 100, 50, 50}, {0, 0, 0, 600}, TL, 0.08, {0, 0, 1, 1}},
        {"empty frame, minimum still applies", {100, 100, 50, 50}, {0, 0, 800, -0.0}, TL, 5, {0, 0, 1, 1}},
        {"undefined drag", {kNaN, kNaN, kNaN, kNaN}, f, TL, 0.08, {0, 0, 0.08, 0.08}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto s = TesselGridMath::freeformSelection(c.drag, c.frame, c.origin, c.minFraction);
        SCOPED_TRACE(::testing::PrintToString(s));
        expectFields(s, c.out[0], c.out[1], c.out[2], c.out[3]);
    }
}

// --- Coordinate flip -----------------------------------------------------------------

TEST(TesselGridMathFlip, FlipsAndIsItsOwnInverse)
{
    // Flipping is y = screenHeight - y - height, here 1080 - 20 - 40 = 1020. The height has to be
    // subtracted because the origin moves to the opposite edge of the rectangle. A screen further
    // up may give a negative y, as in 900 - 100 - 1080 = -280.
    struct Case {
        Rect in;
        double screenHeight;
        Rect out;
    };
    const Case cases[] = {
        {{10, 20, 30, 40}, 1080, {10, 1020, 30, 40}},
        {{0, 25, 1440, 875}, 900, {0, 0, 1440, 875}},
        {{-1920, 100, 1920, 1080}, 900, {-1920, -280, 1920, 1080}},
        {{40, 60, -30, -40}, 1080, {10, 1020, 30, 40}}, // standardised first
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.in));
        const Rect once = TesselGridMath::convertBottomLeftToTopLeft(c.in, c.screenHeight);
        EXPECT_EQ(once, c.out);
        // Both directions use the same formula, so the same input must give the same result.
        EXPECT_EQ(TesselGridMath::convertTopLeftToBottomLeft(c.in, c.screenHeight), c.out);
        // Going there and back returns the standardised rectangle: {40, 60, -30, -40} comes back
        // as {10, 20, 30, 40}.
        EXPECT_EQ(TesselGridMath::convertTopLeftToBottomLeft(once, c.screenHeight), c.in.standardized());
    }
}
