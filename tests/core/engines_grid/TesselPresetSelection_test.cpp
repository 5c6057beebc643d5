/*
 * Checks how a stored preset becomes a selection, either of grid cells or of fractions of the
 * frame. A preset keeps raw numbers that may lie outside the grid, and the selections clamp them
 * on conversion. The isFreeform flag decides which of its two sets of numbers is read as
 * fractions: the four optional ones or those worked out from the cells. Where the needed numbers
 * are missing or the grid is empty, fromPreset gives no selection rather than a guess.
 */
#include "core/Engines/TesselFreeformSelection.hpp"
#include "core/Engines/TesselGridSelection.hpp"
#include "core/Storage/TesselPreset.hpp"
#include "support/DecodeFromText.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <QUuid>

using namespace qm;

namespace {

// Fills the fields directly, so values outside the grid reach the conversion unclamped. The id is
// new on each call, but no check depends on it.
TesselPreset gridPreset(std::int64_t col, std::int64_t row, std::int64_t colSpan, std::int64_t rowSpan,
                        std::int64_t totalCols, std::int64_t totalRows)
{
    TesselPreset p;
    p.id = QUuid::createUuid();
    p.name = QStringLiteral("Cells");
    p.col = col;
    p.row = row;
    p.colSpan = colSpan;
    p.rowSpan = rowSpan;
    p.totalCols = totalCols;
    p.totalRows = totalRows;
    p.updatedAt = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
    return p;
}

// The cells underneath are a valid 8 x 6 grid on purpose: when fromPreset gives nothing, the
// fractions must be the reason.
TesselPreset freeformPreset(std::optional<double> x, std::optional<double> y, std::optional<double> w,
                            std::optional<double> h)
{
    TesselPreset p = gridPreset(0, 0, 1, 1, 8, 6);
    p.isFreeform = true;
    p.freeformX = x;
    p.freeformY = y;
    p.freeformWidth = w;
    p.freeformHeight = h;
    return p;
}

// The ASSERT leaves this helper before an empty optional is dereferenced, but not the calling
// test, which goes on with its next check.
void expectFractions(const std::optional<TesselFreeformSelection>& s, double x, double y, double w, double h)
{
    ASSERT_TRUE(s.has_value());
    EXPECT_EQ(s->x(), x);
    EXPECT_EQ(s->y(), y);
    EXPECT_EQ(s->width(), w);
    EXPECT_EQ(s->height(), h);
}

} // namespace

TEST(TesselPresetSelection, GridSelectionClampsThePresetCells)
{
    // Cells inside the grid come through unchanged, while the next preset needs clamping: its 0
    // total rows become 1, which pulls row 9 to 0 and the row span 5 to 1.
    EXPECT_EQ(TesselGridSelection(gridPreset(2, 1, 2, 2, 8, 6)), TesselGridSelection(2, 1, 2, 2, 8, 6));
    EXPECT_EQ(TesselGridSelection(gridPreset(-3, 9, 0, 5, 8, 0)), TesselGridSelection(0, 0, 1, 1, 8, 1));
    // A freeform preset still has cells; they are used as they are.
    const TesselPreset made = TesselPreset::makeFreeform(QUuid::createUuid(), 1, QStringLiteral("Free"), 0.1, 0.2, 0.3,
                                                         0.4, std::nullopt, QDateTime::currentDateTimeUtc());
    EXPECT_EQ(TesselGridSelection(made), TesselGridSelection(0, 0, 1, 1, 8, 6));
}

TEST(TesselPresetSelection, GridPresetBecomesTheFractionsOfItsCells)
{
    // Position and span are divided by the totals: column 2 of 8 is 0.25, row 1 of 6 is 1/6, and
    // two rows of 6 are 1/3.
    expectFractions(TesselFreeformSelection::fromPreset(gridPreset(2, 1, 2, 2, 8, 6)), 0.25, 1.0 / 6.0, 0.25,
                    1.0 / 3.0);
    expectFractions(TesselFreeformSelection::fromPreset(gridPreset(0, 0, 8, 6, 8, 6)), 0, 0, 1, 1);
    // Clamped cells first: (9, -1, 4, 0) on 8 x 6 is the single cell (7, 0).
    expectFractions(TesselFreeformSelection::fromPreset(gridPreset(9, -1, 4, 0, 8, 6)), 0.875, 0, 0.125, 1.0 / 6.0);
    // Narrow cells are widened to the minimum and pulled back inside.
    expectFractions(TesselFreeformSelection::fromPreset(gridPreset(19, 0, 1, 1, 20, 1)), 0.92, 0, 0.07999999999999996,
                    1);
    // Fractions stored on a grid preset are ignored.
    TesselPreset withFractions = gridPreset(0, 0, 4, 6, 8, 6);
    // Taking these would give x = 0.7; the four columns of eight must still give 0 and 0.5.
    withFractions.freeformX = 0.7;
    withFractions.freeformWidth = 0.1;
    expectFractions(TesselFreeformSelection::fromPreset(withFractions), 0, 0, 0.5, 1);
}

TEST(TesselPresetSelection, GridPresetWithAnEmptyGridGivesNothing)
{
    // The totals have to be checked before any clamping, which would raise 0 or -8 to 1 and make
    // an empty grid look like a valid one. TesselGridSelection accepts such a preset and clamps
    // it.
    EXPECT_FALSE(TesselFreeformSelection::fromPreset(gridPreset(0, 0, 1, 1, 0, 6)).has_value());
    EXPECT_FALSE(TesselFreeformSelection::fromPreset(gridPreset(0, 0, 1, 1, 8, 0)).has_value());
    EXPECT_FALSE(TesselFreeformSelection::fromPreset(gridPreset(0, 0, 1, 1, -8, 6)).has_value());
}

TEST(TesselPresetSelection, FreeformPresetNeedsAllFourFractions)
{
    // One fraction is left out at a time, so a conversion that forgets to check one of the four
    // fails here.
    EXPECT_FALSE(TesselFreeformSelection::fromPreset(freeformPreset(std::nullopt, 0, 0.5, 0.5)).has_value());
    EXPECT_FALSE(TesselFreeformSelection::fromPreset(freeformPreset(0, std::nullopt, 0.5, 0.5)).has_value());
    EXPECT_FALSE(TesselFreeformSelection::fromPreset(freeformPreset(0, 0, std::nullopt, 0.5)).has_value());
    EXPECT_FALSE(TesselFreeformSelection::fromPreset(freeformPreset(0, 0, 0.5, std::nullopt)).has_value());
    // Its cells do not stand in for missing fractions, even on a valid grid.
    EXPECT_FALSE(
        TesselFreeformSelection::fromPreset(freeformPreset(std::nullopt, std::nullopt, std::nullopt, std::nullopt))
            .has_value());
}

TEST(TesselPresetSelection, FreeformPresetFractionsAreNormalised)
{
    expectFractions(TesselFreeformSelection::fromPreset(freeformPreset(0.15, 0.05, 0.7, 0.9)), 0.15, 0.05, 0.7, 0.9);
    // Stored fractions pass through the usual clamping: y = 0.95 moves up to 0.92, and the height
    // 3 is cut to 1 - 0.92.
    expectFractions(TesselFreeformSelection::fromPreset(freeformPreset(-0.2, 0.95, 0, 3)), 0, 0.92, 0.08,
                    0.07999999999999996);
    // A freeform preset with an empty grid is still read from its fractions.
    TesselPreset p = freeformPreset(0.5, 0.5, 0.5, 0.5);
    // The check for an empty grid must therefore apply to grid presets alone.
    p.totalCols = 0;
    expectFractions(TesselFreeformSelection::fromPreset(p), 0.5, 0.5, 0.5, 0.5);
}

TEST(TesselPresetSelection, SelectionSurvivesAFreeformPreset)
{
    // Exact in binary, inside the frame and above the minimum, so normalising on the way back
    // changes nothing and == can be asked for.
    const TesselFreeformSelection s(0.125, 0.25, 0.5, 0.375);
    const TesselPreset p =
        TesselPreset::makeFreeform(QUuid::createUuid(), 1, QStringLiteral("Saved"), s.x(), s.y(), s.width(), s.height(),
                                   std::nullopt, QDateTime::currentDateTimeUtc());
    EXPECT_EQ(TesselFreeformSelection::fromPreset(p), s);
    // The same must hold after the preset has been through its JSON form, so the flag and the four
    // fractions have to be written and read back.
    EXPECT_EQ(TesselFreeformSelection::fromPreset(test::decode<TesselPreset>(p.toJson())), s);
}
