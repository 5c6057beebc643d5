/*
 * Gives generic record tests one shape to work with. Each case struct names its type as Record,
 * builds a valid item in sample() and lists the keys of that item in rules(), so a test written
 * once against these three names can run for each type. The rules draw on shared lists of wrong
 * values, and larger samples are built from the samples of the records they contain. A key added
 * to a record therefore belongs in both sample() and rules() of its case.
 */
#pragma once

// One description per record type, driving the shared decode/encode tests: a complete
// item in its file form, and for every key whether it is required, optional or
// defaulted, with values of the wrong JSON type.

#include "core/Storage/CurrencyCache.hpp"
#include "core/Storage/JsonReader.hpp"
#include "core/Storage/JsonWriter.hpp"
#include "core/Storage/OneThingState.hpp"
#include "core/Storage/QuickLinkItem.hpp"
#include "core/Storage/QuickNotePage.hpp"
#include "core/Storage/TesselPreset.hpp"
#include "core/Storage/TextLimits.hpp"
#include "core/Storage/TextSnippet.hpp"
#include "core/Storage/WorkspaceProfile.hpp"
#include "core/Storage/WorkspaceWindowLayout.hpp"
#include "core/Storage/WorldClockZone.hpp"
#include "support/DecodeFromText.hpp"

#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

namespace qm {

// Failure messages show a record as its JSON item.
template <typename Record>
requires requires(const Record& r) { r.toJson(); }
// Stands in namespace qm because GoogleTest finds PrintTo through the namespace of the printed
// type. The constraint limits it to types with a toJson, so other qm types keep their usual
// output.
void PrintTo(const Record& record, std::ostream* os) { *os << record.toJson().dump(); }

} // namespace qm

namespace qm::testing {

using Json = nlohmann::json;

// The same id in two letter cases; the samples use the upper-case form.
inline constexpr const char* kUuidUpper = "6F9619FF-8B86-D011-B42D-00C04FC964FF";
inline constexpr const char* kUuidLower = "6f9619ff-8b86-d011-b42d-00c04fc964ff";
// Whole seconds and a closing Z; the texts in kNotDate depart from this form.
inline constexpr const char* kDate = "2026-01-31T08:05:09Z";

// Through the house writer's text and back, as the file store does.
template <typename Record> Record throughFile(const Record& record)
{
    // The checks here are EXPECT because ASSERT returns without a value, which does not compile in
    // a function that returns a Record.
    bool ok = false;
    const QByteArray text = JsonWriter::pretty(record.toJson(), &ok);
    EXPECT_TRUE(ok);
    const auto parsed = json::parse(text);
    EXPECT_TRUE(parsed);
    return test::decode<Record>(*parsed);
}

// Says what the absence of a key means. Optional and defaulted keys have wrong values listed too,
// because leaving a key out and giving it a value of the wrong type are separate cases.
enum class Presence {
    Required,
    Optional,
    Defaulted
};

// Filled by position, so the order of the members matters to every rules() below. maxLength comes
// last with a default, which lets keys that are not texts stop after three entries.
struct KeyRule {
    std::string key;
    Presence presence;
    std::vector<Json> wrongValues;
    qsizetype maxLength = 0; // a text's limit (each element's, for a list); 0: not a text
};

// Holds values of several JSON types, so that a decoder which quietly converts a number or a bool
// to text is noticed.
inline const std::vector<Json> kNotString = {5, true, Json::array(), Json::object()};
// Includes 1.5, a JSON number but not a whole one, and true, which must not pass as 1.
inline const std::vector<Json> kNotInteger = {"1", 1.5, true, Json::array()};
// The number 1 and the text "true" are the values a lenient reader would be most likely to accept.
inline const std::vector<Json> kNotBool = {1, "true", Json::array()};
// Lists no integer, because whole numbers are valid here: several samples use 0 or 1 where a
// fraction could stand.
inline const std::vector<Json> kNotNumber = {"0.5", false, Json::object()};
// The last two spell the sample id itself, once in braces and once without hyphens, so a
// well-known id in another notation counts as wrong too.
inline const std::vector<Json> kNotUuid = {5, "not-a-uuid", "{6F9619FF-8B86-D011-B42D-00C04FC964FF}",
                                           "6F9619FF8B86D011B42D00C04FC964FF"};
// A plain number, a time with fractional seconds, a space in place of the T, and a word: only the
// notation is at fault in the second and third.
inline const std::vector<Json> kNotDate = {0, "2026-01-31T08:05:09.250Z", "2026-01-31 08:05:09Z", "yesterday"};
// One bad element spoils the whole list: ["a", 5] is wrong although its first element is a text.
inline const std::vector<Json> kNotStringList = {"a", Json::array({"a", 5}), Json::array({nullptr}), Json::object()};

// Differs from the other cases in having defaulted keys: schema_version and is_freeform may be
// missing here.
struct TesselPresetCase {
    using Record = TesselPreset;
    static Json sample()
    {
        // In nlohmann's brace syntax a list whose elements are all pairs starting with a text
        // becomes an object, so each row is one key and its value. Version 3 differs from the 1 of
        // the built-in presets, which shows whether the stored number is kept. freeform_y and
        // freeform_height are whole numbers on purpose of the rule that integers pass as
        // fractions.
        return {{"id", kUuidUpper},
                {"schema_version", 3},
                {"name", "Top Left"},
                {"col", 0},
                {"row", 0},
                {"col_span", 4},
                {"row_span", 3},
                {"total_cols", 8},
                {"total_rows", 6},
                {"is_freeform", true},
                {"freeform_x", 0.25},
                {"freeform_y", 0},
                {"freeform_width", 0.5},
                {"freeform_height", 1},
                {"hotkey", "⌃⌥T"},
                {"updated_at", kDate}};
    }
    static std::vector<KeyRule> rules()
    {
        // The grid keys stay required even though the sample is freeform; only the four fractions
        // and the hotkey are optional.
        return {{"id", Presence::Required, kNotUuid},
                {"schema_version", Presence::Defaulted, kNotInteger},
                {"name", Presence::Required, kNotString, TextLimits::name},
                {"col", Presence::Required, kNotInteger},
                {"row", Presence::Required, kNotInteger},
                {"col_span", Presence::Required, kNotInteger},
                {"row_span", Presence::Required, kNotInteger},
                {"total_cols", Presence::Required, kNotInteger},
                {"total_rows", Presence::Required, kNotInteger},
                {"is_freeform", Presence::Defaulted, kNotBool},
                {"freeform_x", Presence::Optional, kNotNumber},
                {"freeform_y", Presence::Optional, kNotNumber},
                {"freeform_width", Presence::Optional, kNotNumber},
                {"freeform_height", Presence::Optional, kNotNumber},
                {"hotkey", Presence::Optional, kNotString, TextLimits::shortcut},
                {"updated_at", Presence::Required, kNotDate}};
    }
};

struct QuickLinkItemCase {
    using Record = QuickLinkItem;
    static Json sample()
    {
        // Fills in the hotkey, which the built-in links leave out, so that the optional key is
        // covered with a value as well.
        return {{"id", kUuidUpper},    {"schema_version", 1},
                {"title", "Docs"},     {"target", "https://example.org/search?q={query}"},
                {"icon_name", "book"}, {"category", "Reference"},
                {"hotkey", "⌃⌥D"},     {"is_search_template", true},
                {"updated_at", kDate}};
    }
    static std::vector<KeyRule> rules()
    {
        // The target has a text limit of its own, while icon_name and category share the limit for
        // names.
        return {{"id", Presence::Required, kNotUuid},
                {"schema_version", Presence::Required, kNotInteger},
                {"title", Presence::Required, kNotString, TextLimits::name},
                {"target", Presence::Required, kNotString, TextLimits::target},
                {"icon_name", Presence::Required, kNotString, TextLimits::name},
                {"category", Presence::Required, kNotString, TextLimits::name},
                {"hotkey", Presence::Optional, kNotString, TextLimits::shortcut},
                {"is_search_template", Presence::Required, kNotBool},
                {"updated_at", Presence::Required, kNotDate}};
    }
};

struct TextSnippetCase {
    using Record = TextSnippet;
    static Json sample()
    {
        // is_enabled is false, the opposite of the built-in snippets, so a reader that ignored the
        // key and assumed true would be noticed. The expansion carries a line break and a
        // placeholder, which both have to survive as text.
        return {{"id", kUuidUpper},
                {"schema_version", 1},
                {"title", "Address"},
                {"trigger", ";addr"},
                {"expansion", "1 Main St\n{{clipboard}}"},
                {"is_enabled", false},
                {"updated_at", kDate}};
    }
    static std::vector<KeyRule> rules()
    {
        // Three different limits apply: title, trigger and expansion are each measured against
        // their own.
        return {{"id", Presence::Required, kNotUuid},
                {"schema_version", Presence::Required, kNotInteger},
                {"title", Presence::Required, kNotString, TextLimits::name},
                {"trigger", Presence::Required, kNotString, TextLimits::trigger},
                {"expansion", Presence::Required, kNotString, TextLimits::longText},
                {"is_enabled", Presence::Required, kNotBool},
                {"updated_at", Presence::Required, kNotDate}};
    }
};

struct WorkspaceWindowLayoutCase {
    using Record = WorkspaceWindowLayout;
    static Json sample()
    {
        // Mixes fractions with the whole numbers 0 and 1, since both forms are numbers in the
        // file. This item has no id, version or date; it is stored inside a workspace profile.
        return {{"app_bundle_id", "org.example.editor"},
                {"x", 0.5},
                {"y", 0},
                {"width", 0.5},
                {"height", 1},
                {"display_id", 69733632}};
    }
    static std::vector<KeyRule> rules()
    {
        // display_id has its own wrong values because its range matters, not only its type. It
        // must fit an unsigned 32-bit number: -1 lies below it, and 4294967296 is one more than
        // the largest value, 4294967295.
        return {{"app_bundle_id", Presence::Required, kNotString, TextLimits::target},
                {"x", Presence::Required, kNotNumber},
                {"y", Presence::Required, kNotNumber},
                {"width", Presence::Required, kNotNumber},
                {"height", Presence::Required, kNotNumber},
                {"display_id", Presence::Optional, {"1", -1, 4294967296LL, 1.5, true}}};
    }
};

struct WorkspaceAppCommandCase {
    using Record = WorkspaceAppCommand;
    static Json sample()
    {
        // app is the program and its arguments joined by spaces. arguments becomes a JSON array
        // because its elements are plain texts and not pairs.
        return {{"app", "/usr/bin/python3.11 tool.py --quiet"},
                {"program", "/usr/bin/python3.11"},
                {"arguments", {"tool.py", "--quiet"}},
                {"folder", "/home/ada/tools"}};
    }
    static std::vector<KeyRule> rules()
    {
        // For arguments the limit holds for each element, not for the list as a whole. The folder
        // alone may be missing.
        return {{"app", Presence::Required, kNotString, TextLimits::target},
                {"program", Presence::Required, kNotString, TextLimits::target},
                {"arguments", Presence::Required, kNotStringList, TextLimits::target},
                {"folder", Presence::Optional, kNotString, TextLimits::target}};
    }
};

struct WorkspaceProfileCase {
    using Record = WorkspaceProfile;
    static Json sample()
    {
        // The third entry of apps repeats the app text of the command sample, so the two have to
        // change together. The second layout leaves out display_id and uses positions above 1,
        // such as 100 and 800, so a layout is not confined to fractions. Its list stays an array
        // because its elements are objects, not pairs.
        return {{"id", kUuidUpper},
                {"schema_version", 1},
                {"name", "Writing"},
                {"apps", {"org.example.editor", "/opt/Example/Browser.app", "/usr/bin/python3.11 tool.py --quiet"}},
                {"urls", {"https://example.org/"}},
                {"files", {"~/Documents/draft.md"}},
                {"window_layouts",
                 {WorkspaceWindowLayoutCase::sample(),
                  {{"app_bundle_id", "org.example.browser"}, {"x", 100}, {"y", 200}, {"width", 800}, {"height", 600}}}},
                {"hotkey", "⌃⌥1"},
                {"updated_at", kDate},
                {"app_commands", {WorkspaceAppCommandCase::sample()}}};
    }
    static std::vector<KeyRule> rules()
    {
        // Errors inside nested items count against the whole key: a layout without its height
        // makes window_layouts wrong. app_commands may be missing, but when present each entry
        // must be a full command, so a bare text or an empty object is wrong.
        return {{"id", Presence::Required, kNotUuid},
                {"schema_version", Presence::Required, kNotInteger},
                {"name", Presence::Required, kNotString, TextLimits::name},
                {"apps", Presence::Required, kNotStringList, TextLimits::target},
                {"urls", Presence::Required, kNotStringList, TextLimits::target},
                {"files", Presence::Required, kNotStringList, TextLimits::target},
                {"window_layouts",
                 Presence::Required,
                 {"[]", Json::object(), Json::array({Json::object()}),
                  Json::array({{{"app_bundle_id", "a"}, {"x", 0}, {"y", 0}, {"width", 1}}})}},
                {"hotkey", Presence::Optional, kNotString, TextLimits::shortcut},
                {"updated_at", Presence::Required, kNotDate},
                {"app_commands",
                 Presence::Optional,
                 {"[]", Json::object(), Json::array({"python3 tool.py"}), Json::array({Json::object()})}}};
    }
};

struct QuickNotePageCase {
    using Record = QuickNotePage;
    static Json sample()
    {
        // Index 2 and this colour belong together: it is the third entry of the default palette.
        return {{"id", kUuidUpper},     {"schema_version", 1},          {"dot_index", 2},     {"color_hex", "#7E9F8E"},
                {"title", "Groceries"}, {"content", "- milk\n- bread"}, {"updated_at", kDate}};
    }
    static std::vector<KeyRule> rules()
    {
        // content is required even when a page is empty, which matches the built-in pages writing
        // it as an empty text.
        return {{"id", Presence::Required, kNotUuid},
                {"schema_version", Presence::Required, kNotInteger},
                {"dot_index", Presence::Required, kNotInteger},
                {"color_hex", Presence::Required, kNotString, TextLimits::name},
                {"title", Presence::Required, kNotString, TextLimits::name},
                {"content", Presence::Required, kNotString, TextLimits::longText},
                {"updated_at", Presence::Required, kNotDate}};
    }
};

struct OneThingStateCase {
    using Record = OneThingState;
    static Json sample()
    {
        // There is no id among the keys, so the date and version are the only bookkeeping this
        // item carries.
        return {{"schema_version", 1}, {"text", "Ship the release"}, {"is_completed", false}, {"updated_at", kDate}};
    }
    static std::vector<KeyRule> rules()
    {
        return {{"schema_version", Presence::Required, kNotInteger},
                {"text", Presence::Required, kNotString, TextLimits::oneThing},
                {"is_completed", Presence::Required, kNotBool},
                {"updated_at", Presence::Required, kNotDate}};
    }
};

struct CurrencyCacheCase {
    using Record = CurrencyCache;
    static Json sample()
    {
        // The inner braces hold pairs, so rates becomes an object keyed by currency code. It mixes
        // the whole number 1 with fractions, as the offline table does.
        return {{"schema_version", 1},
                {"base_currency", "USD"},
                {"rates", {{"USD", 1}, {"EUR", 0.9215}, {"JPY", 153.5}}},
                {"updated_at", kDate}};
    }
    static std::vector<KeyRule> rules()
    {
        // The double braces in the last three wrong values build an object with one EUR entry. Its
        // text, null or array shows that one bad rate makes the whole table wrong; "0.92" in
        // quotes does not count as a number.
        return {{"schema_version", Presence::Required, kNotInteger},
                {"base_currency", Presence::Required, kNotString, TextLimits::name},
                {"rates",
                 Presence::Required,
                 {Json::array(), "1", Json{{"EUR", "0.92"}}, Json{{"EUR", nullptr}}, Json{{"EUR", Json::array()}}}},
                {"updated_at", Presence::Required, kNotDate}};
    }
};

struct WorldClockZoneCase {
    using Record = WorldClockZone;
    static Json sample()
    {
        // The accented city name checks that text beyond ASCII comes back unchanged, and 7 lies
        // outside the 0 to 4 used by the built-in zones.
        return {{"id", kUuidUpper},         {"schema_version", 1},
                {"city_name", "Reykjavík"}, {"time_zone_identifier", "Atlantic/Reykjavik"},
                {"sort_order", 7},          {"updated_at", kDate}};
    }
    static std::vector<KeyRule> rules()
    {
        // The zone identifier is held to the plain text rule and the name limit here; no unknown
        // zone is listed as a wrong value.
        return {{"id", Presence::Required, kNotUuid},
                {"schema_version", Presence::Required, kNotInteger},
                {"city_name", Presence::Required, kNotString, TextLimits::name},
                {"time_zone_identifier", Presence::Required, kNotString, TextLimits::name},
                {"sort_order", Presence::Required, kNotInteger},
                {"updated_at", Presence::Required, kNotDate}};
    }
};

} // namespace qm::testing
