// The built-in lists and the offline exchange-rate table.

#include "RecordCases.hpp"

#include "core/Storage/JsonReader.hpp"
#include "core/Storage/JsonWriter.hpp"
#include "support/DecodeFromText.hpp"

#include <QSet>
#include <gtest/gtest.h>

namespace qm::testing {
namespace {

// Every built-in record has its own id, the same on every call.
template <typename Record> void expectStableIdentities(const QList<Record>& first, const QList<Record>& second)
{
    // The loops index both lists with one counter, so unequal sizes have to stop the helper here.
    // ASSERT leaves by a plain return, which is why the helper returns void.
    ASSERT_EQ(first.size(), second.size());
    // A set keeps a repeated id once, so the size comparison after the loop reveals it: four
    // records with one shared id would leave 3 entries against 4.
    QSet<QUuid> ids;
    for (qsizetype i = 0; i < first.size(); ++i) {
        const Record& record = first[i];
        EXPECT_FALSE(record.id.isNull());
        EXPECT_EQ(record.schemaVersion, 1);
        EXPECT_TRUE(record.updatedAt.isValid());
        EXPECT_EQ(record.id, second[i].id) << "the same on every call";
        ids.insert(record.id);
    }
    EXPECT_EQ(ids.size(), first.size()) << "an id repeats";
    // Apart from id and updatedAt the two calls agree field by field.
    for (qsizetype i = 0; i < first.size(); ++i) {
        // Works on a copy that takes over the two fields left out of the comparison. The ids have
        // been compared above, and updatedAt is not required to be equal between calls, only
        // valid.
        Record same = second[i];
        same.id = first[i].id;
        same.updatedAt = first[i].updatedAt;
        EXPECT_EQ(same, first[i]) << i;
    }
}

// Every default goes through the house writer and back unchanged.
template <typename Record> void expectStorable(const QList<Record>& list)
{
    for (const Record& record : list) {
        bool ok = false;
        // The writer reports failure through ok and the parser through an empty result. Both are
        // checked before the result is dereferenced, and ok is set by then because pretty runs
        // before parse.
        const auto parsed = json::parse(JsonWriter::pretty(record.toJson(), &ok));
        ASSERT_TRUE(ok && parsed);
        EXPECT_EQ(test::decode<Record>(*parsed), record);
    }
}

TEST(DefaultData, EveryBuiltInKeepsOneIdentityAcrossCalls)
{
    // Each line makes two separate calls, so an id generated anew per call would show up as a
    // difference.
    expectStableIdentities(TesselPreset::defaultPresets(), TesselPreset::defaultPresets());
    expectStableIdentities(QuickLinkItem::defaultItems(), QuickLinkItem::defaultItems());
    expectStableIdentities(TextSnippet::defaultSnippets(), TextSnippet::defaultSnippets());
    expectStableIdentities(QuickNotePage::defaultPages(), QuickNotePage::defaultPages());
    expectStableIdentities(WorldClockZone::defaultZones(), WorldClockZone::defaultZones());
}

TEST(DefaultData, EveryDefaultIsStorable)
{
    // Reaches the same five lists as the identity test; a new built-in list needs a line in both.
    expectStorable(TesselPreset::defaultPresets());
    expectStorable(QuickLinkItem::defaultItems());
    expectStorable(TextSnippet::defaultSnippets());
    expectStorable(QuickNotePage::defaultPages());
    expectStorable(WorldClockZone::defaultZones());
}

TEST(DefaultData, TesselPresets)
{
    struct Expected {
        QString name;
        std::int64_t col, row, colSpan, rowSpan;
        QString hotkey;
    };
    // Positions count from 0 on a grid of 8 columns by 6 rows. Left Half covers columns 0 to 3 and
    // Right Half 4 to 7, so they meet without overlap. Center Two-Thirds covers columns 1 to 6 and
    // leaves one column free on each side.
    const Expected expected[] = {
        {"Left Half", 0, 0, 4, 6, QStringLiteral("⌃⌥←")},
        {"Right Half", 4, 0, 4, 6, QStringLiteral("⌃⌥→")},
        {"Maximize", 0, 0, 8, 6, QStringLiteral("⌃⌥↩")},
        {"Center Two-Thirds", 1, 0, 6, 6, QStringLiteral("⌃⌥C")},
    };
    const auto presets = TesselPreset::defaultPresets();
    // std::ssize gives a signed count, which compares with Qt's signed size without a sign
    // mismatch. Stopping here also keeps expected[i] within the table.
    ASSERT_EQ(presets.size(), std::ssize(expected));
    for (qsizetype i = 0; i < presets.size(); ++i) {
        const TesselPreset& p = presets[i];
        const Expected& e = expected[i];
        SCOPED_TRACE(e.name.toStdString());
        EXPECT_EQ(p.name, e.name);
        EXPECT_EQ(p.col, e.col);
        EXPECT_EQ(p.row, e.row);
        EXPECT_EQ(p.colSpan, e.colSpan);
        EXPECT_EQ(p.rowSpan, e.rowSpan);
        EXPECT_EQ(p.totalCols, 8);
        EXPECT_EQ(p.totalRows, 6);
        EXPECT_FALSE(p.isFreeform);
        EXPECT_FALSE(p.freeformX || p.freeformY || p.freeformWidth || p.freeformHeight);
        EXPECT_EQ(p.hotkey, e.hotkey);
    }
    // Written as a grid preset: no fraction keys.
    const Json item = presets[0].toJson();
    // contains is also true for a key holding null, so this demands that the keys are left out
    // altogether.
    for (const char* key : {"freeform_x", "freeform_y", "freeform_width", "freeform_height"})
        EXPECT_FALSE(item.contains(key)) << key;
    EXPECT_EQ(item["hotkey"], "⌃⌥←");
}

TEST(DefaultData, QuickLinks)
{
    // The checks go by index, so the order of the links is fixed along with their contents. The
    // two search templates are the ones whose target holds {query}; the folder link has no
    // placeholder.
    const auto items = QuickLinkItem::defaultItems();
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0].title, "Google Search");
    EXPECT_EQ(items[0].target, "https://www.google.com/search?q={query}");
    EXPECT_EQ(items[0].iconName, "magnifyingglass");
    EXPECT_EQ(items[0].category, "Search");
    EXPECT_TRUE(items[0].isSearchTemplate);
    EXPECT_EQ(items[1].title, "GitHub");
    EXPECT_EQ(items[1].target, "https://github.com/search?q={query}");
    EXPECT_EQ(items[1].iconName, "chevron.left.forwardslash.chevron.right");
    EXPECT_EQ(items[1].category, "Developer");
    EXPECT_TRUE(items[1].isSearchTemplate);
    EXPECT_EQ(items[2].title, "Downloads");
    EXPECT_EQ(items[2].target, "~/Downloads"); // not expanded when stored
    EXPECT_EQ(items[2].iconName, "folder");
    EXPECT_EQ(items[2].category, "Folders");
    EXPECT_FALSE(items[2].isSearchTemplate);
    for (const auto& item : items) {
        // A link without a hotkey leaves the key out of its item instead of writing null.
        EXPECT_FALSE(item.hotkey);
        EXPECT_FALSE(item.toJson().contains("hotkey"));
    }
    // The house form escapes the slashes of the stored target.
    EXPECT_TRUE(JsonWriter::compact(items[0].toJson()).contains(R"("https:\/\/www.google.com\/search?q={query}")"));
}

TEST(DefaultData, Snippets)
{
    const auto snippets = TextSnippet::defaultSnippets();
    ASSERT_EQ(snippets.size(), 3);
    // Each row gives title, trigger and expansion in that order. The double braces are stored as
    // they stand, so the default holds the placeholder and not a date or time already filled in.
    const std::tuple<QString, QString, QString> expected[] = {
        {"Today's Date", ";date", "{{date}}"},
        {"Current Time", ";time", "{{time}}"},
        {"Polite Sign-off", ";ty", "Thank you,\n"},
    };
    for (qsizetype i = 0; i < snippets.size(); ++i) {
        EXPECT_EQ(snippets[i].title, std::get<0>(expected[i]));
        EXPECT_EQ(snippets[i].trigger, std::get<1>(expected[i]));
        EXPECT_EQ(snippets[i].expansion, std::get<2>(expected[i]));
        EXPECT_TRUE(snippets[i].isEnabled);
    }
    // Ten characters of text and one real line break make 11; a backslash followed by an n would
    // make 12.
    EXPECT_EQ(snippets[2].expansion.size(), 11);
}

TEST(DefaultData, QuickNotePagesFollowThePalette)
{
    const QStringList& palette = QuickNotePage::defaultPaletteHexes();
    // Checked before the loop below uses the page number as an index into the palette.
    ASSERT_EQ(palette.size(), 7);
    EXPECT_EQ(palette, QStringList({"#C8A97E", "#9CA3AF", "#7E9F8E", "#7D95B2", "#B08B9C", "#C98C70", "#E5E0D8"}));
    // Comparing addresses shows that both calls return a reference to the same list, where
    // comparing values would also pass for two equal copies.
    EXPECT_EQ(&palette, &QuickNotePage::defaultPaletteHexes()); // built once
    const auto pages = QuickNotePage::defaultPages();
    ASSERT_EQ(pages.size(), 7);
    for (qsizetype i = 0; i < pages.size(); ++i) {
        // dotIndex counts from 0 and the title from 1: the first page has index 0 and is called
        // Note 1, the last has index 6 and is called Note 7.
        EXPECT_EQ(pages[i].dotIndex, i);
        EXPECT_EQ(pages[i].title, QStringLiteral("Note %1").arg(i + 1));
        EXPECT_EQ(pages[i].colorHex, palette[i]);
        EXPECT_TRUE(pages[i].content.isEmpty());
        // An empty page still carries its content key.
        EXPECT_EQ(pages[i].toJson()["content"], "");
    }
    EXPECT_EQ(pages[6].title, "Note 7");
    EXPECT_EQ(pages[6].colorHex, "#E5E0D8");
}

TEST(DefaultData, WorldClockZones)
{
    const auto zones = WorldClockZone::defaultZones();
    const std::pair<QString, QString> expected[] = {
        {"San Francisco", "America/Los_Angeles"}, {"New York", "America/New_York"}, {"London", "Europe/London"},
        {"Hong Kong", "Asia/Hong_Kong"},          {"Tokyo", "Asia/Tokyo"},
    };
    ASSERT_EQ(zones.size(), std::ssize(expected));
    for (qsizetype i = 0; i < zones.size(); ++i) {
        // The stored order has to match the position in the list, here 0 for San Francisco up to 4
        // for Tokyo.
        EXPECT_EQ(zones[i].sortOrder, i);
        EXPECT_EQ(zones[i].cityName, expected[i].first);
        EXPECT_EQ(zones[i].timeZoneIdentifier, expected[i].second);
    }
}

TEST(OfflineRates, TableAndDate)
{
    const CurrencyCache& fallback = CurrencyCache::offlineFallback();
    // Both calls must return the one shared table, not equal copies.
    EXPECT_EQ(&fallback, &CurrencyCache::offlineFallback());
    EXPECT_EQ(fallback.schemaVersion, 1);
    EXPECT_EQ(fallback.baseCurrency, "USD");
    // The same instant appears as text under updated_at in the next test, so the two values have
    // to change together.
    EXPECT_EQ(fallback.updatedAt.toSecsSinceEpoch(), 1765000000);
    // Amounts are for one unit of the base currency, so USD itself is 1. The maps are compared by
    // exact value, so a changed digit in a rate fails the test.
    const QMap<QString, double> expected = {
        {"USD", 1},    {"HKD", 7.78}, {"TWD", 32.15}, {"CNY", 7.24}, {"JPY", 153.5},
        {"EUR", 0.92}, {"GBP", 0.79}, {"SGD", 1.34},  {"KRW", 1390}, {"AUD", 1.53},
        {"CAD", 1.39}, {"CHF", 0.88}, {"INR", 84.4},  {"THB", 34.5}, {"MYR", 4.44},
    };
    EXPECT_EQ(fallback.rates, expected);
    // A code listed twice above would fold into one map entry; the count makes sure that 15
    // different ones are there.
    EXPECT_EQ(fallback.rates.size(), 15);
}

TEST(OfflineRates, HouseFormOfTheTable)
{
    const QByteArray text = JsonWriter::pretty(CurrencyCache::offlineFallback().toJson());
    // Compares the text byte for byte. Keys stand in alphabetical order at both levels, a space
    // goes on either side of the colon, whole rates such as 1390 have no decimal part, and no line
    // break follows the last brace.
    EXPECT_EQ(text.toStdString(),
              "{\n"
              "  \"base_currency\" : \"USD\",\n"
              "  \"rates\" : {\n"
              "    \"AUD\" : 1.53,\n"
              "    \"CAD\" : 1.39,\n"
              "    \"CHF\" : 0.88,\n"
              "    \"CNY\" : 7.24,\n"
              "    \"EUR\" : 0.92,\n"
              "    \"GBP\" : 0.79,\n"
              "    \"HKD\" : 7.78,\n"
              "    \"INR\" : 84.4,\n"
              "    \"JPY\" : 153.5,\n"
              "    \"KRW\" : 1390,\n"
              "    \"MYR\" : 4.44,\n"
              "    \"SGD\" : 1.34,\n"
              "    \"THB\" : 34.5,\n"
              "    \"TWD\" : 32.15,\n"
              "    \"USD\" : 1\n"
              "  },\n"
              "  \"schema_version\" : 1,\n"
              "  \"updated_at\" : \"2025-12-06T05:46:40Z\"\n"
              "}");
}

} // namespace
} // namespace qm::testing
