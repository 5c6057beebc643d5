// What each record keeps, defaults and refuses beyond the shared coding rules.

#include "RecordCases.hpp"

#include "core/Storage/IsoDate.hpp"
#include "core/Storage/JsonReader.hpp"
#include "core/Storage/JsonWriter.hpp"
#include "support/DecodeFromText.hpp"

#include <gtest/gtest.h>
#include <limits>

namespace qm::testing {
namespace {

// The parse result is dereferenced unchecked, so kDate must be a valid date. It holds whole
// seconds, which records built from it need in order to equal their copy from the file.
QDateTime fixedDate() { return *IsoDate::parse(QString::fromLatin1(kDate)); }

// --- window presets

TEST(TesselPresetRules, OldItemGetsVersionOneAndGridAndWritesBothKeys)
{
    // Removing these keys leaves the grid fields in place. The version and is_freeform then come
    // from defaults and are written out again, while the other five are optional and stay absent,
    // so an old item gains two keys when saved.
    Json item = TesselPresetCase::sample();
    for (const char* key :
         {"schema_version", "is_freeform", "freeform_x", "freeform_y", "freeform_width", "freeform_height", "hotkey"})
        item.erase(key);
    const TesselPreset preset = test::decode<TesselPreset>(item);
    EXPECT_EQ(preset.schemaVersion, 1);
    EXPECT_FALSE(preset.isFreeform);
    EXPECT_FALSE(preset.hotkey);

    const Json written = preset.toJson();
    EXPECT_EQ(written["schema_version"], 1);
    EXPECT_EQ(written["is_freeform"], false);
    for (const char* key : {"freeform_x", "freeform_y", "freeform_width", "freeform_height", "hotkey"})
        EXPECT_FALSE(written.contains(key)) << key;
}

TEST(TesselPresetRules, FreeformPresetHasFixedGridFields)
{
    const QUuid id = QUuid::createUuid();
    // The caller passes no grid values; the factory fills in column 0, row 0, a span of 1 by 1 and
    // a total of 8 by 6. The nullopt hotkey is why the expected item below has no hotkey key, and
    // comparing the whole item would show one that was written.
    const TesselPreset preset =
        TesselPreset::makeFreeform(id, 1, "Reading", 0.1, 0.2, 0.6, 0.7, std::nullopt, fixedDate());
    EXPECT_EQ(preset.id, id);
    EXPECT_EQ(preset.name, "Reading");
    EXPECT_TRUE(preset.isFreeform);
    EXPECT_FALSE(preset.hotkey);

    const Json item = preset.toJson();
    const Json expected = {{"id", json::fromUuid(id)},
                           {"schema_version", 1},
                           {"name", "Reading"},
                           {"col", 0},
                           {"row", 0},
                           {"col_span", 1},
                           {"row_span", 1},
                           {"total_cols", 8},
                           {"total_rows", 6},
                           {"is_freeform", true},
                           {"freeform_x", 0.1},
                           {"freeform_y", 0.2},
                           {"freeform_width", 0.6},
                           {"freeform_height", 0.7},
                           {"updated_at", kDate}};
    EXPECT_EQ(item, expected);
    EXPECT_EQ(throughFile(preset), preset);
}

TEST(TesselPresetRules, ValuesAreKeptWithoutRangeChecks)
{
    Json item = TesselPresetCase::sample();
    item["col"] = -3;
    item["total_rows"] = 0;
    item["freeform_x"] = 1.75;
    item["freeform_height"] = -0.5;
    item.erase("freeform_width"); // a freeform preset missing a fraction is still a record
    // The largest 64-bit value must come back exactly. Passing it through a double would round
    // 9223372036854775807 up to 9223372036854775808, which no longer fits.
    item["col_span"] = std::numeric_limits<std::int64_t>::max();
    const TesselPreset preset = test::decode<TesselPreset>(item);
    EXPECT_EQ(preset.col, -3);
    EXPECT_EQ(preset.totalRows, 0);
    EXPECT_EQ(preset.freeformX, 1.75);
    EXPECT_FALSE(preset.freeformWidth);
    EXPECT_EQ(preset.colSpan, std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(preset.toJson(), item);
}

TEST(TesselPresetRules, WholeNumberFractionsReadBack)
{
    // The writer prints 1.0 as 1; it must still read as a fraction.
    TesselPreset preset = TesselPreset::makeFreeform(QUuid::createUuid(), 1, "Full", 0, 0, 1, 1, "", fixedDate());
    EXPECT_EQ(throughFile(preset), preset);
}

TEST(TesselPresetRules, NonFiniteFractionCannotBeWritten)
{
    TesselPreset preset = test::decode<TesselPreset>(TesselPresetCase::sample());
    for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        preset.freeformWidth = bad;
        // JSON has no notation for NaN or infinity. toJson() still takes the value, and the writer
        // reports the failure through ok. The flag starts as true so that the check proves
        // pretty() cleared it.
        bool ok = true;
        JsonWriter::pretty(preset.toJson(), &ok);
        EXPECT_FALSE(ok);
    }
}

// --- shortcut texts are kept as written

template <typename Case> class ShortcutTextRecord : public ::testing::Test { };
using ShortcutCases = ::testing::Types<TesselPresetCase, QuickLinkItemCase, WorkspaceProfileCase>;
TYPED_TEST_SUITE(ShortcutTextRecord, ShortcutCases);

TYPED_TEST(ShortcutTextRecord, EmptyTextIsNotAbsent)
{
    using Record = typename TypeParam::Record;
    Json item = TypeParam::sample();
    item["hotkey"] = "";
    const Record withEmpty = test::decode<Record>(item);
    // ASSERT stops the test here if the hotkey is absent, because the next line dereferences it.
    ASSERT_TRUE(withEmpty.hotkey);
    EXPECT_TRUE(withEmpty.hotkey->isEmpty());
    EXPECT_EQ(withEmpty.toJson()["hotkey"], "");

    item.erase("hotkey");
    const Record withNone = test::decode<Record>(item);
    EXPECT_FALSE(withNone.hotkey);
    EXPECT_NE(withEmpty, withNone);
}

TYPED_TEST(ShortcutTextRecord, DisplayTextIsNotInterpreted)
{
    using Record = typename TypeParam::Record;
    // Surrounding spaces, plain words and modifier signs without a key must come back unchanged,
    // so code that uses a shortcut text can't rely on the decoder having checked it.
    for (const char* text : {"Auto", " ⌃⌥T ", "not a shortcut", "⌘⌘⌘"}) {
        Json item = TypeParam::sample();
        item["hotkey"] = text;
        const Record record = test::decode<Record>(item);
        EXPECT_EQ(record.hotkey, QString::fromUtf8(text));
        EXPECT_EQ(record.toJson(), item);
    }
}

// --- quick links and snippets

TEST(QuickLinkRules, TextsAreStoredAsSupplied)
{
    Json item = QuickLinkItemCase::sample();
    item["title"] = "";
    item["target"] = "  https://example.org/no-placeholder  ";
    item["category"] = " Padded ";
    item["is_search_template"] = true; // a template without "{query}" is not corrected
    const QuickLinkItem link = test::decode<QuickLinkItem>(item);
    EXPECT_EQ(link.target, "  https://example.org/no-placeholder  ");
    EXPECT_EQ(link.category, " Padded ");
    EXPECT_EQ(link.toJson(), item);
}

TEST(QuickLinkRules, SlashesAreEscapedInTheFileAndReadEitherWay)
{
    const QuickLinkItem link = test::decode<QuickLinkItem>(QuickLinkItemCase::sample());
    const QByteArray text = JsonWriter::pretty(link.toJson());
    EXPECT_TRUE(text.contains(R"("https:\/\/example.org\/search?q={query}")"));
    // Undoing the escapes in the bytes yields a second valid spelling of the same JSON. Both must
    // decode to one link, so a file with plain slashes still loads. replace() edits in place,
    // hence the copy.
    const QByteArray plain = QByteArray(text).replace("\\/", "/");
    EXPECT_EQ(test::decode<QuickLinkItem>(*json::parse(plain)), link);
}

TEST(TextSnippetRules, DisabledSnippetIsAnOrdinaryRecord)
{
    Json item = TextSnippetCase::sample();
    for (bool enabled : {false, true}) {
        item["is_enabled"] = enabled;
        const TextSnippet snippet = test::decode<TextSnippet>(item);
        EXPECT_EQ(snippet.isEnabled, enabled);
        EXPECT_EQ(snippet.toJson(), item);
    }
}

TEST(TextSnippetRules, TriggerAndExpansionKeepEveryCharacter)
{
    Json item = TextSnippetCase::sample();
    item["trigger"] = " ;sig ";
    // The text mixes letters beyond ASCII, a CR LF pair, a tab and an emoji that takes two UTF-16
    // units in a QString. The placeholders stay as typed, as decoding expands nothing.
    item["expansion"] = "Grüße,\r\n\t{{date}} 😀 {{unknown}}";
    const TextSnippet snippet = test::decode<TextSnippet>(item);
    EXPECT_EQ(snippet.trigger, " ;sig ");
    EXPECT_EQ(snippet.expansion, QString::fromUtf8("Grüße,\r\n\t{{date}} 😀 {{unknown}}"));
    EXPECT_EQ(throughFile(snippet), snippet);
}

// --- workspaces

TEST(WorkspaceRules, EmptyListsRoundTrip)
{
    Json item = WorkspaceProfileCase::sample();
    for (const char* key : {"apps", "urls", "files", "window_layouts"})
        item[key] = Json::array();
    const WorkspaceProfile profile = test::decode<WorkspaceProfile>(item);
    EXPECT_TRUE(profile.apps.isEmpty() && profile.urls.isEmpty() && profile.files.isEmpty());
    EXPECT_TRUE(profile.windowLayouts.isEmpty());
    // A list with no entries is still written as an empty array; were its key left out, this
    // comparison would fail.
    EXPECT_EQ(profile.toJson(), item);
    EXPECT_EQ(throughFile(profile), profile);
}

TEST(WorkspaceRules, OneBadLayoutFailsTheProfile)
{
    Json item = WorkspaceProfileCase::sample();
    // One number given as a string in the second layout is enough to refuse the profile, so a bad
    // layout is not skipped quietly.
    item["window_layouts"][1]["height"] = "600";
    EXPECT_THROW(test::decode<WorkspaceProfile>(item), JsonDecodeError);
    // Start from a fresh sample again: the wrong height left in place would make the second check
    // throw whatever the decoder did about the missing key.
    item = WorkspaceProfileCase::sample();
    item["window_layouts"][0].erase("app_bundle_id");
    EXPECT_THROW(test::decode<WorkspaceProfile>(item), JsonDecodeError);
}

TEST(WorkspaceRules, ListsKeepOrderAndDuplicates)
{
    Json item = WorkspaceProfileCase::sample();
    item["apps"] = {"b", "a", "a", ""};
    const WorkspaceProfile profile = test::decode<WorkspaceProfile>(item);
    EXPECT_EQ(profile.apps, QStringList({"b", "a", "a", ""}));
    EXPECT_EQ(profile.toJson(), item);

    WorkspaceProfile reordered = profile;
    // Entries 0 and 1 are b and a, so the swap changes the list. Swapping 1 and 2 would exchange
    // two equal texts and prove nothing.
    std::swap(reordered.apps[0], reordered.apps[1]);
    EXPECT_NE(reordered, profile);
}

TEST(WorkspaceRules, DisplayIdentifier)
{
    struct Case {
        Json value;
        std::optional<std::uint32_t> expected;
    };
    // Zero must stay distinct from no display, which the optional makes possible. 2.0 is a whole
    // number in fraction form and reads as 2, while null reads as absent and its key is left out
    // on writing.
    const Case cases[] = {
        {0, 0u},                     // display 0 is a display, not "none"
        {4294967295LL, 4294967295u}, // the whole unsigned 32-bit range
        {2.0, 2u},
        {nullptr, std::nullopt},
    };
    for (const Case& c : cases) {
        Json item = WorkspaceWindowLayoutCase::sample();
        item["display_id"] = c.value;
        const WorkspaceWindowLayout layout = test::decode<WorkspaceWindowLayout>(item);
        EXPECT_EQ(layout.displayID, c.expected) << c.value.dump();
        EXPECT_EQ(layout.toJson().contains("display_id"), c.expected.has_value());
        if (c.expected) {
            EXPECT_EQ(layout.toJson()["display_id"], *c.expected);
        }
    }
}

TEST(WorkspaceRules, NormalisedOrAbsoluteByValuesAlone)
{
    struct Case {
        double x, y, width, height;
        bool normalised;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The numbers are judged one by one, not as a rectangle: 1, 1, 1, 1 counts as normalised
    // though x plus width is 2, while a width of 1.01, an x of -0.1 or a NaN height does not. An
    // absolute frame of 1 by 1 point at the origin can't be told apart from the full visible
    // frame.
    const Case cases[] = {
        {0.5, 0, 0.5, 1, true}, // right half of the visible frame
        {0, 0, 1, 1, true},         {1, 1, 1, 1, true},       {100, 200, 800, 600, false}, // absolute frame in points
        {0, 0, 0, 1, false}, // zero width is not a fraction
        {-0.1, 0, 0.5, 0.5, false}, {0, 0, 1.01, 0.5, false}, {0, 0, 0.5, nan, false},
    };
    for (const Case& c : cases) {
        const WorkspaceWindowLayout layout{"org.example.app", c.x, c.y, c.width, c.height, std::nullopt};
        EXPECT_EQ(layout.isNormalized(), c.normalised) << c.x << ' ' << c.y << ' ' << c.width << ' ' << c.height;
    }
}

TEST(WorkspaceRules, NonFiniteLayoutNumberCannotBeWritten)
{
    WorkspaceProfile profile = test::decode<WorkspaceProfile>(WorkspaceProfileCase::sample());
    // The bad number sits in a layout inside the profile, so this shows that the writer's failure
    // also covers nested values.
    profile.windowLayouts[1].x = std::numeric_limits<double>::infinity();
    bool ok = true;
    JsonWriter::pretty(profile.toJson(), &ok);
    EXPECT_FALSE(ok);
}

// --- quick notes, One Thing, currency cache, world clock

TEST(QuickNotePageRules, OutOfRangeDotAndOddColourAreKept)
{
    Json item = QuickNotePageCase::sample();
    // Neither the dot nor the colour is checked on reading, so code that draws a page must cope
    // with values such as 9 and teal.
    item["dot_index"] = 9;
    item["color_hex"] = "teal";
    item["title"] = "";
    const QuickNotePage page = test::decode<QuickNotePage>(item);
    EXPECT_EQ(page.dotIndex, 9);
    EXPECT_EQ(page.colorHex, "teal");
    EXPECT_EQ(page.toJson(), item);
}

TEST(QuickNotePageRules, EmptyPageNeedsItsContentKey)
{
    Json item = QuickNotePageCase::sample();
    item["content"] = "";
    EXPECT_EQ(test::decode<QuickNotePage>(item).content, "");
    item.erase("content");
    EXPECT_THROW(test::decode<QuickNotePage>(item), JsonDecodeError);
}

TEST(OneThingRules, CompletionFlagMustBeABoolean)
{
    Json item = OneThingStateCase::sample();
    // The untouched sample must decode first, so that the two failures below come from the flag.
    // Neither a text that reads true nor a missing key is taken as a boolean.
    EXPECT_NO_THROW(test::decode<OneThingState>(item));
    item["is_completed"] = "true";
    EXPECT_THROW(test::decode<OneThingState>(item), JsonDecodeError);
    item.erase("is_completed");
    EXPECT_THROW(test::decode<OneThingState>(item), JsonDecodeError);
}

TEST(OneThingRules, TextIsStoredUntrimmed)
{
    const OneThingState state{1, "  padded  ", true, fixedDate()};
    EXPECT_EQ(throughFile(state).text, "  padded  ");
    EXPECT_EQ(throughFile(state), state);
}

TEST(CurrencyCacheRules, RatesReadAsNumbersOfAnyForm)
{
    Json item = CurrencyCacheCase::sample();
    // Whole numbers and exponent forms both become doubles, so 1390 reads as 1390.0. The size
    // check matters because value() gives a default for an unknown key and XYZ is not looked up by
    // itself.
    item["rates"] = {{"KRW", 1390}, {"BTC", 1.5e-5}, {"XYZ", 2}};
    const CurrencyCache cache = test::decode<CurrencyCache>(item);
    EXPECT_EQ(cache.rates.value("KRW"), 1390.0);
    EXPECT_EQ(cache.rates.value("BTC"), 1.5e-5);
    EXPECT_EQ(cache.rates.size(), 3);
    EXPECT_EQ(throughFile(cache), cache);

    item["rates"] = Json::object();
    EXPECT_TRUE(test::decode<CurrencyCache>(item).rates.isEmpty());
}

TEST(CurrencyCacheRules, FallbackSurvivesTheFile)
{
    // offlineFallback() is called twice, so the test holds only if both calls give the same date,
    // with no fraction of a second that writing would drop.
    EXPECT_EQ(throughFile(CurrencyCache::offlineFallback()), CurrencyCache::offlineFallback());
}

TEST(WorldClockRules, ZoneIdentifierIsKeptAsText)
{
    Json item = WorldClockZoneCase::sample();
    // The identifier is not looked up among known zones when decoding, so a name that no zone has
    // still makes a record, and code that turns it into a zone must expect that.
    for (const char* zone : {"Etc/GMT+5", "Not/AZone", "", "UTC"}) {
        item["time_zone_identifier"] = zone;
        const WorldClockZone clock = test::decode<WorldClockZone>(item);
        EXPECT_EQ(clock.timeZoneIdentifier, QString::fromUtf8(zone));
        EXPECT_EQ(clock.toJson(), item);
    }
}

TEST(WorldClockRules, SortOrderIsKeptAsGiven)
{
    Json item = WorldClockZoneCase::sample();
    // A negative position is neither raised to zero nor refused.
    item["sort_order"] = -4;
    EXPECT_EQ(test::decode<WorldClockZone>(item).sortOrder, -4);
}

} // namespace
} // namespace qm::testing
