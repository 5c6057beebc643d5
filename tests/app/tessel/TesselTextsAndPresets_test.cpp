/*
 * Pins down the texts shown for ranges and presets, the curated preset list, the conversions
 * between free and grid ranges, the stored drag mode and the geometry of the small grid glyph. The
 * functions are called directly with values, with no window or coordinator, and mostly checked
 * against tables of input and expected result. The curated list also serves as sample data for the
 * text and glyph tests, which pick presets by index, so a change in its order would break those as
 * well.
 */
#include "app/Modules/Tessel/TesselDragMode.hpp"
#include "app/Modules/Tessel/TesselPresets.hpp"
#include "app/Modules/Tessel/TesselTexts.hpp"
#include "app/UI/DesignSystem/MiniGridGlyph.hpp"
#include "platform/fake/FakePreferenceStore.hpp"

#include <QSet>
#include <gtest/gtest.h>

namespace qm {
namespace {

TEST(TesselTexts, PercentagesRoundHalfAwayFromZero)
{
    // 12.5 becomes 13 and 0.5 becomes 1. Rounding halves to the nearest even number would give 12
    // and 0, so these two entries tell the rules apart.
    const std::pair<double, std::int64_t> cases[] = {{0.125, 13}, {0.333, 33}, {0.5, 50}, {0.005, 1},
                                                     {0.7, 70},   {0.9, 90},   {0.0, 0},  {1.0, 100}};
    for (const auto& [fraction, expected] : cases) {
        EXPECT_EQ(TesselTexts::percent(fraction), expected) << fraction;
    }
}

// One badge text with what it is made from. The expected text is UTF-8, as it holds × and ·, and
// has to be read with fromUtf8.
struct BadgeCase {
    Rect frame;
    std::optional<TesselGridSelection> selection;
    std::optional<QString> label;
    const char* expected;
};

TEST(TesselTexts, PreviewBadges)
{
    // The size is cut, not rounded: 1280.6 × 720.9 reads 1280 × 720. A label wins over a grid
    // range when both are given, and an empty label counts as none, so it leaves no dangling
    // separator.
    const BadgeCase cases[] = {
        {{0, 0, 1280.6, 720.9}, TesselGridSelection(0, 0, 3, 2, 8, 6), std::nullopt, " 1280 × 720  (3×2) "},
        {{0, 0, 960, 540}, std::nullopt, QStringLiteral("50% × 40%"), " 960 × 540 · 50% × 40% "},
        {{0, 0, 960, 540},
         TesselGridSelection(0, 0, 1, 1, 2, 2),
         QStringLiteral("50% × 40%"),
         " 960 × 540 · 50% × 40% "},
        {{0, 0, 960, 540}, std::nullopt, std::nullopt, " 960 × 540 "},
        {{0, 0, 960, 540}, std::nullopt, QString(), " 960 × 540 "},
    };
    for (const BadgeCase& c : cases) {
        EXPECT_EQ(TesselTexts::previewBadge(c.frame, c.selection, c.label), QString::fromUtf8(c.expected));
    }
}

TEST(TesselTexts, NamesReadoutsAndSubtitles)
{
    const TesselFreeformSelection third(0, 0, 0.333, 0.5);
    EXPECT_EQ(TesselTexts::freeformPresetName(third), QStringLiteral("Free 33%×50%"));
    EXPECT_EQ(TesselTexts::freeformPresetName(TesselFreeformSelection(0, 0, 0.125, 0.5)),
              QStringLiteral("Free 13%×50%"));
    // Starting at column 2 and row 1 with spans of 3 and 2, this reads as columns 3–5 and rows 2–3
    // when counted from 1.
    const TesselGridSelection range(2, 1, 3, 2, 8, 6);
    EXPECT_EQ(TesselTexts::gridPresetName(range), QStringLiteral("Grid 3×2"));

    const QString title = QStringLiteral("Tessel Grid");
    // The free range is described although the free-drag flag is false: the flag matters only when
    // there is no range, as the last two overlay cases show.
    EXPECT_EQ(TesselTexts::overlayReadout(std::nullopt, third, false, 8, 6, title),
              QStringLiteral("Free Range · 33% × 50%"));
    EXPECT_EQ(TesselTexts::overlayReadout(range, std::nullopt, false, 8, 6, title),
              QStringLiteral("8×6 · Col 3–5, Row 2–3"));
    EXPECT_EQ(TesselTexts::overlayReadout(std::nullopt, std::nullopt, false, 12, 8, title),
              QStringLiteral("Tessel Grid · 12×8"));
    EXPECT_EQ(TesselTexts::overlayReadout(std::nullopt, std::nullopt, true, 12, 8, title),
              QStringLiteral("Tessel Grid · Free Drag"));

    EXPECT_EQ(TesselTexts::playgroundReadout(std::nullopt, TesselFreeformSelection(0.15, 0.05, 0.7, 0.9), false),
              QStringLiteral("Free Range · Origin (15%, 5%) · Size 70% × 90%"));
    EXPECT_EQ(TesselTexts::playgroundReadout(TesselGridSelection(0, 0, 4, 6, 8, 6), std::nullopt, false),
              QStringLiteral("Grid 8×6 · Col 1–4, Row 1–6"));
    // With nothing drawn, the flag picks which hint is shown.
    EXPECT_EQ(TesselTexts::playgroundReadout(std::nullopt, std::nullopt, true),
              QStringLiteral("Drag anywhere on the canvas to define an arbitrary range."));
    EXPECT_EQ(TesselTexts::playgroundReadout(std::nullopt, std::nullopt, false),
              QStringLiteral("Drag across cells (or hold Alt / Shift for Free Drag)."));
    EXPECT_EQ(TesselTexts::sheetFreeformLine(TesselFreeformSelection(0.15, 0.05, 0.7, 0.9)),
              QStringLiteral("Freeform Range: Origin (15%, 5%) · Size 70% × 90%"));
}

TEST(TesselTexts, PresetSubtitles)
{
    const auto curated = TesselPresets::curatedDefaultPresets();
    EXPECT_EQ(TesselTexts::paletteSubtitle(curated[1]), QStringLiteral("3×4 on 6×4 grid"));
    EXPECT_EQ(TesselTexts::paletteSubtitle(curated[2]), QStringLiteral("Freeform 70% × 90%"));
    EXPECT_EQ(TesselTexts::presetRowSubtitle(curated[0]), QStringLiteral("Col 1–3/6, Row 1–4/4"));
    // Column 3 counts from 1 as 4, and a span of 3 ends it at 3 + 3 = 6.
    EXPECT_EQ(TesselTexts::presetRowSubtitle(curated[1]), QStringLiteral("Col 4–6/6, Row 1–4/4"));
    EXPECT_EQ(TesselTexts::presetRowSubtitle(curated[2]), QStringLiteral("Freeform · (15%, 5%) · 70% × 90%"));

    // A free preset missing a fraction reads as its grid fields, unclamped.
    TesselPreset broken = curated[2];
    broken.freeformHeight.reset();
    // A column beyond the grid's 8 is chosen to show that the text reports the stored fields as
    // they are: 9 + 1 = 10, "10–10/8".
    broken.col = 9;
    EXPECT_EQ(TesselTexts::presetRowSubtitle(broken), QStringLiteral("Col 10–10/8, Row 1–1/6"));
    EXPECT_EQ(TesselTexts::paletteSubtitle(broken), QStringLiteral("1×1 on 8×6 grid"));
}

// One expected preset in plain types. A null hotkey means that the preset has none; the four
// fractions of the free preset are not in the table and are checked in the loop.
struct CuratedRow {
    const char* name;
    bool free;
    std::int64_t col, row, colSpan, rowSpan, totalCols, totalRows;
    const char* hotkey;
};

TEST(TesselPresets, TheCuratedListIsExactlyTheTable)
{
    const CuratedRow table[] = {
        {"Left Half", false, 0, 0, 3, 4, 6, 4, "⌃⌥←"},
        {"Right Half", false, 3, 0, 3, 4, 6, 4, "⌃⌥→"},
        {"Center 70%", true, 0, 0, 1, 1, 8, 6, "⌃⌥C"},
        {"Top Half", false, 0, 0, 6, 2, 6, 4, "⌃⌥↑"},
        {"Bottom Half", false, 0, 2, 6, 2, 6, 4, "⌃⌥↓"},
        {"Maximize", false, 0, 0, 6, 4, 6, 4, "⌃⌥↩"},
        {"Top-Left Quarter", false, 0, 0, 3, 2, 6, 4, nullptr},
        {"Top-Right Quarter", false, 3, 0, 3, 2, 6, 4, nullptr},
        {"Bottom-Left Quarter", false, 0, 2, 3, 2, 6, 4, nullptr},
        {"Bottom-Right Quarter", false, 3, 2, 3, 2, 6, 4, nullptr},
    };
    // The list is built twice, to compare the ids of two calls as well as the content.
    const auto first = TesselPresets::curatedDefaultPresets();
    const auto second = TesselPresets::curatedDefaultPresets();
    ASSERT_EQ(first.size(), 10);
    QSet<QUuid> ids;
    for (int i = 0; i < 10; ++i) {
        const CuratedRow& row = table[i];
        const TesselPreset& p = first[i];
        EXPECT_EQ(p.name, QString::fromUtf8(row.name));
        EXPECT_EQ(p.isFreeform, row.free) << row.name;
        EXPECT_EQ(p.schemaVersion, 1);
        EXPECT_EQ(p.col, row.col) << row.name;
        EXPECT_EQ(p.row, row.row) << row.name;
        EXPECT_EQ(p.colSpan, row.colSpan) << row.name;
        EXPECT_EQ(p.rowSpan, row.rowSpan) << row.name;
        EXPECT_EQ(p.totalCols, row.totalCols) << row.name;
        EXPECT_EQ(p.totalRows, row.totalRows) << row.name;
        // The null pointer is tested first, since it has to become an empty optional and not an
        // empty string.
        EXPECT_EQ(p.hotkey, row.hotkey ? std::optional(QString::fromUtf8(row.hotkey)) : std::nullopt) << row.name;
        if (row.free) {
            EXPECT_EQ(p.freeformX, 0.15);
            EXPECT_EQ(p.freeformY, 0.05);
            EXPECT_EQ(p.freeformWidth, 0.7);
            EXPECT_EQ(p.freeformHeight, 0.9);
        } else {
            // A grid preset must have none of the four fractions, as a single one set would
            // already make this condition true.
            EXPECT_FALSE(p.freeformX || p.freeformY || p.freeformWidth || p.freeformHeight) << row.name;
        }
        EXPECT_TRUE(p.updatedAt.isValid());
        ids.insert(p.id);
        ids.insert(second[i].id);
        // Same content, new ids.
        TesselPreset again = second[i];
        // The id and the time differ between two calls, so both are copied over before the rest is
        // compared as a whole.
        again.id = p.id;
        again.updatedAt = p.updatedAt;
        EXPECT_EQ(again, p);
    }
    // Ten ids from each call make 20 in the set only if there is no repeat within a list or
    // between the two.
    EXPECT_EQ(ids.size(), 20);
    // Not the store's first-run list.
    EXPECT_NE(TesselPreset::defaultPresets().size(), first.size());
}

TEST(TesselPresets, RangeOfAPresetAndItsHotkeyID)
{
    TesselPreset p = TesselPresets::curatedDefaultPresets()[2];
    ASSERT_TRUE(std::holds_alternative<TesselFreeformSelection>(TesselPresets::rangeOf(p)));
    p.freeformWidth.reset();
    // Missing a fraction: the top-left cell of its 8 × 6 grid.
    EXPECT_EQ(TesselPresets::rangeOf(p), TesselRange(TesselGridSelection(0, 0, 1, 1, 8, 6)));
    // The id is given in lower case with braces, and the hotkey ID has it in upper case without
    // them. Registrations are looked up by this text, so its form has to stay the same.
    p.id = QUuid(QStringLiteral("{0f8fad5b-d9cb-469f-a165-70867728950e}"));
    EXPECT_EQ(TesselPresets::hotkeyID(p), QStringLiteral("tessel.preset.0F8FAD5B-D9CB-469F-A165-70867728950E"));
}

// A free range, the grid to fit it to, and the grid range that should come out.
struct ApproxCase {
    TesselFreeformSelection free;
    std::int64_t cols, rows;
    TesselGridSelection expected;
};

TEST(TesselPresets, NearestGridRangeOfAFreeRange)
{
    // Start and span are rounded on their own, then kept inside the grid. In the first case 0.15 ×
    // 8 = 1.2 gives 1 and 0.7 × 8 = 5.6 gives 6. In the second, 1.5 gives a start of 2 and a span
    // of 2, cut to 1 since 3 - 2 = 1 column is left. In the third, 0.32 gives 0, raised to a span
    // of 1.
    const ApproxCase cases[] = {
        {TesselFreeformSelection(0.15, 0.05, 0.7, 0.9), 8, 6, TesselGridSelection(1, 0, 6, 5, 8, 6)},
        {TesselFreeformSelection(0.5, 0.5, 0.5, 0.5), 3, 3, TesselGridSelection(2, 2, 1, 1, 3, 3)},
        {TesselFreeformSelection(0.0, 0.0, 0.08, 0.08), 4, 4, TesselGridSelection(0, 0, 1, 1, 4, 4)},
        {TesselFreeformSelection(0.92, 0.0, 0.08, 1.0), 12, 8, TesselGridSelection(11, 0, 1, 8, 12, 8)},
    };
    for (const ApproxCase& c : cases) {
        EXPECT_EQ(TesselPresets::approximateGridSelection(c.free, c.cols, c.rows), c.expected);
    }
}

TEST(TesselDragMode, RawValuesAndTheLegacySetting)
{
    EXPECT_EQ(TesselDragModes::rawValue(TesselDragMode::gridSnap), QStringLiteral("gridSnap"));
    EXPECT_EQ(TesselDragModes::rawValue(TesselDragMode::freeDrag), QStringLiteral("freeDrag"));
    EXPECT_EQ(TesselDragModes::fromRawValue(QStringLiteral("freeDrag")), TesselDragMode::freeDrag);
    // Raw values are matched with their case, so a capital F makes the text unknown.
    EXPECT_FALSE(TesselDragModes::fromRawValue(QStringLiteral("FreeDrag")));

    FakePreferenceStore defaults;
    // With nothing stored yet the mode is grid snap.
    EXPECT_EQ(TesselDragModes::loadSaved(defaults), TesselDragMode::gridSnap);
    // The known value and two unknown texts end in the same mode; "freedrag" differs from the real
    // value by its case alone.
    for (const char* stored : {"gridSnap", "freedrag", "other"}) {
        defaults.setValue(TesselDragModes::legacyDefaultsKey, QString::fromLatin1(stored));
        EXPECT_EQ(TesselDragModes::loadSaved(defaults), TesselDragMode::gridSnap) << stored;
    }
    TesselDragModes::save(TesselDragMode::freeDrag, defaults);
    EXPECT_EQ(defaults.value(TesselDragModes::legacyDefaultsKey).toString(), QStringLiteral("freeDrag"));
    EXPECT_EQ(TesselDragModes::loadSaved(defaults), TesselDragMode::freeDrag);
}

TEST(MiniGridGlyph, FractionsAndArea)
{
    // Covers its whole grid, so the fractions come out as exactly 0 and 1.
    TesselPreset whole = TesselPresets::fromGrid(TesselGridSelection(0, 0, 8, 6, 8, 6), QStringLiteral("All"));
    const auto f = MiniGridGlyph::fractionsOf(whole);
    EXPECT_EQ(f, (MiniGridGlyph::Fractions{0, 0, 1, 1}));
    // The whole grid fills the frame less one point on every side.
    EXPECT_EQ(MiniGridGlyph::areaRect(f, QSizeF(24, 17)), QRectF(1, 1, 22, 15));

    TesselPreset zero = whole;
    // Dividing by these zeros would give no usable fraction. A size of 0 counts as 1 here, so a
    // span of 1 fills the whole width and height.
    zero.totalCols = 0;
    zero.totalRows = 0;
    zero.colSpan = 1;
    zero.rowSpan = 1;
    EXPECT_EQ(MiniGridGlyph::fractionsOf(zero), (MiniGridGlyph::Fractions{0, 0, 1, 1}));
    // Never smaller than 3 × 3.
    EXPECT_EQ(MiniGridGlyph::areaRect({0.5, 0.5, 0.01, 0.01}, QSizeF(15, 11)), QRectF(8.5, 6.5, 3, 3));
    // A free preset gives its own four fractions, not those of its one-cell grid fields.
    EXPECT_EQ(MiniGridGlyph::fractionsOf(TesselPresets::curatedDefaultPresets()[2]),
              (MiniGridGlyph::Fractions{0.15, 0.05, 0.7, 0.9}));
}

} // namespace
} // namespace qm
