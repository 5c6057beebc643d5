/*
 * Checks how the application settings get their defaults, decode from JSON, limit their numbers
 * and write themselves back. Most cases pass literal text to the local decode(), which parses it
 * and hands the result to the shared test decoder, so bad syntax and bad values both end in
 * JsonDecodeError. The cases separate three outcomes: an absent key takes its default, a number
 * out of range is moved to the nearest limit, and a value of the wrong type refuses the whole
 * document. The tests share no state and can run in any order.
 */
#include "core/Modules/ModuleCatalog.hpp"
#include "core/Storage/AppSettings.hpp"
#include "core/Storage/IsoDate.hpp"
#include "core/Storage/JsonReader.hpp"
#include "core/Storage/JsonWriter.hpp"
#include "support/DecodeFromText.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <functional>
#include <limits>

using namespace qm;
using Json = nlohmann::json;

namespace {

// Text that does not parse raises the same exception as a refused record. A test that expects
// JsonDecodeError therefore doesn't tell which of the two stages refused the input.
AppSettings decode(const char* text)
{
    const auto doc = json::parse(QByteArray(text));
    if (!doc)
        throw JsonDecodeError("not JSON");
    return test::decode<AppSettings>(*doc);
}

} // namespace

TEST(AppSettings, EmptyObjectIsTheDefaultRecordStampedNow)
{
    // With no updated_at in the text the stamp comes from the clock, so it can only be bracketed.
    // Equality with either bound is allowed because the calls may fall within the same clock tick.
    const QDateTime before = IsoDate::nowUtc();
    const AppSettings s = decode("{}");
    const QDateTime after = IsoDate::nowUtc();
    EXPECT_GE(s.updatedAt, before);
    EXPECT_LE(s.updatedAt, after);

    AppSettings expected;
    // Equality includes the stamp, and this record was built at another moment, so the stamp is
    // copied before comparing.
    expected.updatedAt = s.updatedAt;
    EXPECT_EQ(s, expected);
    // The literal values pin the defaults themselves. The comparison above would still pass if the
    // decoder and the default record changed together.
    EXPECT_EQ(s.schemaVersion, 1);
    EXPECT_EQ(s.enabledModules.size(), 13u);
    EXPECT_EQ(s.language, AppLanguage::system);
    EXPECT_EQ(s.hotkeys, AppSettings::defaultHotkeys());
    EXPECT_EQ(s.tesselGridRows, 6);
    EXPECT_EQ(s.tesselGridCols, 8);
    EXPECT_EQ(s.clipboardMaxItems, 500);
    EXPECT_FALSE(s.launchAtLogin);
    EXPECT_EQ(s.clipboardExcludedApps, AppSettings::defaultClipboardExcludedApps());
    EXPECT_EQ(s.tesselWindowGap, 0.0);
    EXPECT_EQ(s.tesselDragMode, "gridSnap");
    EXPECT_TRUE(s.altTabReleaseOption);
    EXPECT_TRUE(s.altTabIncludeMinimized);
    EXPECT_TRUE(s.altTabLiveThumbnails);
    EXPECT_EQ(s.menuBarAutoCollapseSeconds, 0);
    EXPECT_FALSE(s.menuBarStartCollapsed);
    EXPECT_TRUE(s.fileShelfShakeEnabled);
    EXPECT_TRUE(s.keepAwakePreventDisplaySleep);
    EXPECT_EQ(s.keepAwakeDefaultPreset, "hour1");
    EXPECT_TRUE(s.recorderIncludeCursor);
    EXPECT_EQ(s.recorderDefaultFormat, "gif");
    EXPECT_EQ(s.recorderDefaultGIFFPS, 15);
}

TEST(AppSettings, StaticDefaults)
{
    const auto hotkeys = AppSettings::defaultHotkeys();
    ASSERT_EQ(hotkeys.size(), 13u);
    // at() throws for a missing key, so a catalogue module without a default hotkey fails the test
    // instead of being passed over.
    for (const ModuleDescriptor& d : ModuleCatalog::allDescriptors())
        EXPECT_EQ(hotkeys.at(rawValue(d.id)), d.defaultShortcutDisplay);
    EXPECT_EQ(hotkeys.at("quicklink"), "⌥Space");
    EXPECT_EQ(hotkeys.at("snippets"), "Auto");

    // The comparison minds order and letter case. Two entries differ in case alone, so folding the
    // list to one case would create a duplicate.
    EXPECT_EQ(AppSettings::defaultClipboardExcludedApps(),
              QStringList({"com.1password.1password", "com.agilebits.onepassword7", "com.bitwarden.desktop",
                           "org.keepassxc.keepassxc", "com.lastpass.LastPass", "com.dashlane.Dashlane",
                           "org.gnome.seahorse.Application", "org.keepassxc.KeePassXC", "1password", "bitwarden"}));
}

struct ClampCase {
    const char* json;
    // Returns a double so that one table can cover both integer fields and the gap. The expected
    // values are small enough for the conversion to be exact.
    std::function<double(const AppSettings&)> field;
    double expected;
};

TEST(AppSettings, ClampsApplyToPresentValues)
{
    const auto rows = [](const AppSettings& s) { return double(s.tesselGridRows); };
    const auto cols = [](const AppSettings& s) { return double(s.tesselGridCols); };
    const auto maxItems = [](const AppSettings& s) { return double(s.clipboardMaxItems); };
    const auto fps = [](const AppSettings& s) { return double(s.recorderDefaultGIFFPS); };
    const auto gap = [](const AppSettings& s) { return s.tesselWindowGap; };
    const auto collapse = [](const AppSettings& s) { return double(s.menuBarAutoCollapseSeconds); };
    // Rows stay within 2 to 24, so 30 becomes 24 and -5 becomes 2, and the 64-bit extremes are
    // limited in the same way without overflowing. Null is not treated as a low number: columns
    // give the default 8, not the minimum. The gap and the collapse delay are shown with a lower
    // limit of 0.
    const ClampCase cases[] = {
        {R"({"tessel_grid_rows":1})", rows, 2},
        {R"({"tessel_grid_rows":30})", rows, 24},
        {R"({"tessel_grid_rows":-5})", rows, 2},
        {R"({"tessel_grid_rows":12})", rows, 12},
        {R"({"tessel_grid_rows":9223372036854775807})", rows, 24},
        {R"({"tessel_grid_rows":-9223372036854775808})", rows, 2},
        {R"({"tessel_grid_rows":7.0})", rows, 7},
        {R"({})", cols, 8},
        {R"({"tessel_grid_cols":null})", cols, 8},
        {R"({"tessel_grid_cols":25})", cols, 24},
        {R"({"clipboard_max_items":0})", maxItems, 1},
        {R"({"clipboard_max_items":50001})", maxItems, 50000},
        {R"({"clipboard_max_items":1000000})", maxItems, 50000},
        {R"({"clipboard_max_items":50000})", maxItems, 50000},
        {R"({"recorder_default_gif_fps":4})", fps, 5},
        {R"({"recorder_default_gif_fps":61})", fps, 60},
        {R"({"recorder_default_gif_fps":null})", fps, 15},
        {R"({"recorder_default_gif_fps":30})", fps, 30},
        {R"({"tessel_window_gap":-3})", gap, 0},
        {R"({"tessel_window_gap":4.5})", gap, 4.5},
        {R"({"tessel_window_gap":12})", gap, 12},
        {R"({"menu_bar_auto_collapse_seconds":-1})", collapse, 0},
        {R"({"menu_bar_auto_collapse_seconds":90})", collapse, 90},
    };
    for (const ClampCase& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(c.field(decode(c.json)), c.expected);
    }
}

TEST(AppSettings, FullConstructorClampsLikeDecoding)
{
    const QDateTime when = *IsoDate::parse(u"2026-01-31T08:05:09Z");
    // The arguments are positional, and several neighbours are booleans, so a swapped pair would
    // still compile. The limits act here as in decoding: 1 row becomes 2, 99 columns become 24, 0
    // items become 1 and 100 frames become 60. A NaN gap becomes 0, a case that JSON text can't
    // express; the version 7 is left alone.
    const AppSettings s(7, when, {ModuleID::clipboard}, AppLanguage::de, {{"clipboard", "⇧⌘V"}}, 1, 99, 0, true, {"a"},
                        std::numeric_limits<double>::quiet_NaN(), "freeDrag", false, false, false, -4, true, false,
                        false, "min15", false, "mp4", 100);
    EXPECT_EQ(s.schemaVersion, 7);
    EXPECT_EQ(s.updatedAt, when);
    EXPECT_EQ(s.tesselGridRows, 2);
    EXPECT_EQ(s.tesselGridCols, 24);
    EXPECT_EQ(s.clipboardMaxItems, 1);
    EXPECT_EQ(s.tesselWindowGap, 0.0);
    EXPECT_EQ(s.menuBarAutoCollapseSeconds, 0);
    EXPECT_EQ(s.recorderDefaultGIFFPS, 60);
    EXPECT_EQ(s.keepAwakeDefaultPreset, "min15");
}

TEST(AppSettings, UndecodableDocuments)
{
    // Values are not converted between types, so 1 is no boolean and "6" no number.
    // 9223372036854775808 is one past the signed 64-bit range and is refused, whereas
    // 9223372036854775807 still decodes and is limited to 24 rows. Null inside a list or map
    // fails, although null for a whole key can mean its default.
    const char* cases[] = {
        "[]",
        "null",
        "\"settings\"",
        R"({"language":"xx"})",
        R"({"language":"EN"})",
        R"({"language":3})",
        R"({"enabled_modules":["clipboard","Tessel"]})",
        R"({"enabled_modules":["clipboard","bogus"]})",
        R"({"enabled_modules":"clipboard"})",
        R"({"enabled_modules":["clipboard",null]})",
        R"({"tessel_grid_rows":"6"})",
        R"({"tessel_grid_rows":6.5})",
        R"({"tessel_grid_rows":9223372036854775808})",
        R"({"tessel_grid_rows":-9223372036854775809})",
        R"({"tessel_grid_rows":true})",
        R"({"clipboard_max_items":1e30})",
        R"({"tessel_window_gap":1e999})",
        R"({"launch_at_login":1})",
        R"({"launch_at_login":"true"})",
        R"({"updated_at":"2026-01-31T08:05:09.250Z"})",
        R"({"updated_at":"2026-01-31"})",
        R"({"updated_at":1769846709})",
        R"({"schema_version":"1"})",
        R"({"hotkeys":["clipboard"]})",
        R"({"hotkeys":{"clipboard":5}})",
        R"({"hotkeys":{"clipboard":null}})",
        R"({"clipboard_excluded_apps":[1]})",
        R"({"tessel_window_gap":"4"})",
        R"({"tessel_drag_mode":1})",
        R"({"recorder_default_format":false})",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        EXPECT_THROW(decode(text), JsonDecodeError);
    }
}

TEST(AppSettings, CollectionsAreTakenAsGiven)
{
    // An empty list is a choice, not a gap: it enables no modules, while a missing key enables 13.
    // A repeated module is accepted and merges into one set entry.
    EXPECT_TRUE(decode(R"({"enabled_modules":[]})").enabledModules.empty());
    EXPECT_EQ(decode(R"({"enabled_modules":["clipboard","clipboard","tessel"]})").enabledModules,
              (std::set<ModuleID>{ModuleID::clipboard, ModuleID::tessel}));
    EXPECT_TRUE(decode(R"({"hotkeys":{}})").hotkeys.empty());
    EXPECT_EQ(decode(R"({"hotkeys":{"clipboard":"⌃⌥V"}})").hotkeys, (AppSettings::HotkeyMap{{"clipboard", "⌃⌥V"}}));
    // Keys and texts are not validated.
    EXPECT_EQ(decode(R"({"hotkeys":{"nope":"??"}})").hotkeys, (AppSettings::HotkeyMap{{"nope", "??"}}));
    EXPECT_EQ(decode(R"({"clipboard_excluded_apps":[" a ","a",""]})").clipboardExcludedApps,
              QStringList({" a ", "a", ""}));
    // The drag mode is free text, unlike the language, so a mode that nothing knows must be
    // handled where it is used.
    EXPECT_EQ(decode(R"({"tessel_drag_mode":"sideways"})").tesselDragMode, "sideways");
    EXPECT_EQ(decode(R"({"language":"zh-Hant"})").language, AppLanguage::zhHant);
    EXPECT_EQ(decode(R"({"schema_version":7})").schemaVersion, 7);
}

TEST(AppSettings, EqualityIgnoresSetAndMapOrderButNotListOrder)
{
    // The three texts share a fixed updated_at, since a stamp from the clock could make them
    // differ. The first two differ in the order of modules and hotkeys, and the last two in the
    // order of excluded apps alone.
    const char* a = R"({"updated_at":"2026-01-01T00:00:00Z","enabled_modules":["tessel","clipboard"],
                        "hotkeys":{"a":"1","b":"2"},"clipboard_excluded_apps":["x","y"]})";
    const char* b = R"({"updated_at":"2026-01-01T00:00:00Z","enabled_modules":["clipboard","tessel"],
                        "hotkeys":{"b":"2","a":"1"},"clipboard_excluded_apps":["x","y"]})";
    const char* c = R"({"updated_at":"2026-01-01T00:00:00Z","enabled_modules":["clipboard","tessel"],
                        "hotkeys":{"b":"2","a":"1"},"clipboard_excluded_apps":["y","x"]})";
    EXPECT_EQ(decode(a), decode(b));
    EXPECT_NE(decode(b), decode(c));
}

TEST(AppSettings, EncodesAll23KeysAndReadsBackEqual)
{
    AppSettings s = decode(R"({"updated_at":"2026-03-04T05:06:07Z","language":"ja","tessel_window_gap":2.25,
                               "enabled_modules":["recorder","tessel"],"unknown_key":true,"tessel_drag_mode":"x/y"})");
    const Json out = s.toJson();
    EXPECT_EQ(out.size(), AppSettings::codingKeyCount);
    EXPECT_FALSE(out.contains("unknown_key"));
    // The cast needs the CodingKey values to run from 0 without gaps up to codingKeyCount.
    // Together with the size check this shows that the output holds these keys and nothing else,
    // and that names map back to the same key.
    for (std::size_t i = 0; i < AppSettings::codingKeyCount; ++i) {
        const auto key = static_cast<AppSettings::CodingKey>(i);
        EXPECT_TRUE(out.contains(AppSettings::keyName(key))) << AppSettings::keyName(key);
        EXPECT_EQ(AppSettings::codingKeyFromName(QString::fromLatin1(AppSettings::keyName(key))), key);
    }
    EXPECT_FALSE(AppSettings::codingKeyFromName(u"Language"));
    EXPECT_EQ(out["updated_at"], "2026-03-04T05:06:07Z");
    // The input had recorder first. The written order follows neither the input nor the alphabet,
    // so equal sets give the same text.
    EXPECT_EQ(out["enabled_modules"], Json::array({"tessel", "recorder"}));
    EXPECT_EQ(out["language"], "ja");
    EXPECT_EQ(test::decode<AppSettings>(out), s);

    const QByteArray text = JsonWriter::pretty(out);
    EXPECT_TRUE(text.contains(R"("tessel_drag_mode" : "x\/y")")) << text.toStdString();
    EXPECT_EQ(test::decode<AppSettings>(*json::parse(text)), s);

    // A non-finite gap set in memory cannot be written.
    s.tesselWindowGap = std::numeric_limits<double>::infinity();
    bool ok = true;
    JsonWriter::pretty(s.toJson(), &ok);
    EXPECT_FALSE(ok);
}
