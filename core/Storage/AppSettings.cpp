/*
 * Holds the user's preferences and converts them to and from JSON. Reading starts from a default
 * record, overwrites the fields whose keys are present, and clamps the numbers once at the end; a
 * bad value throws, so the half-filled record is never returned. Writing puts out every key under
 * the same names and text limits that reading uses. The CodingKey enumerators tie both directions
 * together through the name table, so a new setting needs an enumerator, a name, a read step and a
 * write step.
 */
#include "core/Storage/AppSettings.hpp"

#include "core/Modules/ModuleCatalog.hpp"
#include "core/Storage/IsoDate.hpp"
#include "core/Storage/JsonReader.hpp"
#include "core/Storage/TextLimits.hpp"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

namespace qm {
namespace {

using Json = nlohmann::json;
using Key = AppSettings::CodingKey;

// Entry i names the CodingKey with value i, so both lists must keep the same order. A name too
// many does not compile, but one too few leaves a null pointer at the end.
constexpr std::array<const char*, AppSettings::codingKeyCount> kKeyNames = {
    "schema_version",
    "updated_at",
    "enabled_modules",
    "language",
    "hotkeys",
    "tessel_grid_rows",
    "tessel_grid_cols",
    "clipboard_max_items",
    "launch_at_login",
    "clipboard_excluded_apps",
    "tessel_window_gap",
    "tessel_drag_mode",
    "alt_tab_release_option",
    "alt_tab_include_minimized",
    "alt_tab_live_thumbnails",
    "menu_bar_auto_collapse_seconds",
    "menu_bar_start_collapsed",
    "file_shelf_shake_enabled",
    "keep_awake_prevent_display_sleep",
    "keep_awake_default_preset",
    "recorder_include_cursor",
    "recorder_default_format",
    "recorder_default_gif_fps",
};

std::int64_t clampRange(std::int64_t value, std::int64_t low, std::int64_t high)
{
    return std::clamp(value, low, high);
}

// The finite test is needed beside the sign test: NaN < 0 is false, so NaN would otherwise pass
// through unchanged.
double sanitizedGap(double gap) { return (!std::isfinite(gap) || gap < 0) ? 0.0 : gap; }

// Reads one member into `field` when it is present and not null.
class Reader {
public:
    // Requiring an object here makes a value of another kind fail before any field is looked at.
    explicit Reader(const JsonValue& value) : object_(json::requireObject(value, "app_settings")) { }

    std::optional<JsonValue> member(Key key) const { return json::optionalMember(object_, AppSettings::keyName(key)); }

    // An absent key leaves `field` alone, so whatever the caller had in it, here the default,
    // stands.
    void readInt(Key key, std::int64_t& field) const
    {
        if (const auto v = member(key))
            field = json::toInt64(*v, AppSettings::keyName(key));
    }
    void readBool(Key key, bool& field) const
    {
        if (const auto v = member(key))
            field = json::toBool(*v, AppSettings::keyName(key));
    }
    // Limits the length only. The text is not compared with a list of known words, so an unknown
    // drag mode or preset is kept as read.
    void readWord(Key key, QString& field) const
    {
        if (const auto v = member(key))
            field = json::toString(*v, AppSettings::keyName(key), TextLimits::name);
    }

private:
    const JsonObject object_;
};

// Duplicates merge in the set, and an empty list gives an empty set, meaning no module enabled,
// not the default of all.
std::set<ModuleID> decodeModules(const JsonValue& value)
{
    const char* key = AppSettings::keyName(Key::enabledModules);
    std::set<ModuleID> modules;
    for (const JsonValue& item : json::requireList(value, key, json::leastListTextBytes)) {
        const QString raw = json::toString(item, key, TextLimits::name);
        const auto id = moduleIDFromRaw(raw);
        // One unknown name fails the whole record; it is not skipped.
        if (!id)
            throw JsonDecodeError("Unknown module identifier \"" + raw.toStdString() + "\"");
        modules.insert(*id);
    }
    return modules;
}

// The result replaces the default map as a whole. A file that lists only "tessel" yields a map
// with one entry, and the other modules get no default text back. Names are limited in length but
// not checked against the module ids.
AppSettings::HotkeyMap decodeHotkeys(const JsonValue& value)
{
    const char* key = AppSettings::keyName(Key::hotkeys);
    AppSettings::HotkeyMap map;
    json::requireMap(value, key, AppSettings::leastHotkeyBytes)
        .forEachMember([&](const std::string& name, const JsonValue& text) {
            map[json::toKeyText(name, key, TextLimits::name)] = json::toString(text, key, TextLimits::shortcut);
        });
    return map;
}

// Order and duplicates are kept as they stand in the file, and an empty list stays empty.
QStringList decodeTargets(const JsonValue& value, const char* key)
{
    const JsonArray items = json::requireList(value, key, json::leastListTextBytes);
    QStringList list;
    list.reserve(items.size());
    for (const JsonValue& item : items)
        list.append(json::toString(item, key, TextLimits::target));
    return list;
}

} // namespace

// The index is not checked, so the key must be a declared enumerator.
const char* AppSettings::keyName(CodingKey key) { return kKeyNames[static_cast<std::size_t>(key)]; }

// The reverse of keyName(): "hotkeys" gives CodingKey::hotkeys, and a name that is not in the
// table, or differs in case, gives nullopt.
std::optional<AppSettings::CodingKey> AppSettings::codingKeyFromName(QStringView name)
{
    for (std::size_t i = 0; i < kKeyNames.size(); ++i) {
        if (name == QLatin1String(kKeyNames[i]))
            return static_cast<CodingKey>(i);
    }
    return std::nullopt;
}

// Sets just the fields that need a call; the others take the initialisers in the header. No
// clamping is needed, since those defaults, such as 6 rows, 8 columns and 15 frames, already lie
// within the limits.
AppSettings::AppSettings()
    : updatedAt(IsoDate::nowUtc())
    , enabledModules(allModules())
    , hotkeys(defaultHotkeys())
    , clipboardExcludedApps(defaultClipboardExcludedApps())
{ }

AppSettings::AppSettings(std::int64_t schemaVersion, QDateTime updatedAt, std::set<ModuleID> enabledModules,
                         AppLanguage language, HotkeyMap hotkeys, std::int64_t tesselGridRows,
                         std::int64_t tesselGridCols, std::int64_t clipboardMaxItems, bool launchAtLogin,
                         QStringList clipboardExcludedApps, double tesselWindowGap, QString tesselDragMode,
                         bool altTabReleaseOption, bool altTabIncludeMinimized, bool altTabLiveThumbnails,
                         std::int64_t menuBarAutoCollapseSeconds, bool menuBarStartCollapsed,
                         bool fileShelfShakeEnabled, bool keepAwakePreventDisplaySleep, QString keepAwakeDefaultPreset,
                         bool recorderIncludeCursor, QString recorderDefaultFormat, std::int64_t recorderDefaultGIFFPS)
    : schemaVersion(schemaVersion)
    , updatedAt(std::move(updatedAt))
    , enabledModules(std::move(enabledModules))
    , language(language)
    , hotkeys(std::move(hotkeys))
    , tesselGridRows(tesselGridRows)
    , tesselGridCols(tesselGridCols)
    , clipboardMaxItems(clipboardMaxItems)
    , launchAtLogin(launchAtLogin)
    , clipboardExcludedApps(std::move(clipboardExcludedApps))
    , tesselWindowGap(tesselWindowGap)
    , tesselDragMode(std::move(tesselDragMode))
    , altTabReleaseOption(altTabReleaseOption)
    , altTabIncludeMinimized(altTabIncludeMinimized)
    , altTabLiveThumbnails(altTabLiveThumbnails)
    , menuBarAutoCollapseSeconds(menuBarAutoCollapseSeconds)
    , menuBarStartCollapsed(menuBarStartCollapsed)
    , fileShelfShakeEnabled(fileShelfShakeEnabled)
    , keepAwakePreventDisplaySleep(keepAwakePreventDisplaySleep)
    , keepAwakeDefaultPreset(std::move(keepAwakeDefaultPreset))
    , recorderIncludeCursor(recorderIncludeCursor)
    , recorderDefaultFormat(std::move(recorderDefaultFormat))
    , recorderDefaultGIFFPS(recorderDefaultGIFFPS)
{
    // Runs after the members are set, so a record built from arguments obeys the same ranges as
    // one read from JSON.
    applyClamps();
}

// Out-of-range numbers are pulled to the nearest limit, not refused: 1 row becomes 2, 30 rows
// become 24, and a GIF rate of 120 becomes 60. Running it twice gives the same result as running
// it once.
void AppSettings::applyClamps()
{
    tesselGridRows = clampRange(tesselGridRows, 2, 24);
    tesselGridCols = clampRange(tesselGridCols, 2, 24);
    clipboardMaxItems = clampRange(clipboardMaxItems, 1, 50000);
    tesselWindowGap = sanitizedGap(tesselWindowGap);
    // Negative values become 0; there is no upper limit.
    menuBarAutoCollapseSeconds = std::max<std::int64_t>(menuBarAutoCollapseSeconds, 0);
    recorderDefaultGIFFPS = clampRange(recorderDefaultGIFFPS, 5, 60);
}

AppSettings AppSettings::fromFileJson(const JsonValue& value)
{
    // Only an object gets the extra test. Any other kind goes straight on to fromJson(), which
    // refuses it while building its Reader.
    if (value.kind() == JsonValue::Kind::object) {
        const JsonObject object(value);
        // Past the version and the stamp, which any document may hold.
        bool holdsSetting = false;
        // Starts at enabledModules, the key after updatedAt, and stops at the first setting found.
        // So {"schema_version": 1} alone is refused, while adding "language": "x" passes this test
        // and is judged by fromJson().
        for (std::size_t key = static_cast<std::size_t>(Key::updatedAt) + 1; key < codingKeyCount && !holdsSetting;
             ++key)
            holdsSetting = json::optionalMember(object, kKeyNames[key]).has_value();
        if (!holdsSetting)
            throw JsonDecodeError("it holds none of the settings");
    }
    // The presence test looked at no types; those are checked here.
    return fromJson(value);
}

AppSettings AppSettings::fromJson(const JsonValue& value)
{
    const Reader in(value);
    // Being a local, this record is simply dropped when a later field throws.
    AppSettings s;

    // Fields in key order, so the first bad value is the one reported. Defaults already hold
    // for absent keys, and clamping a default changes nothing, so clamps run once at the end.
    in.readInt(Key::schemaVersion, s.schemaVersion);
    if (const auto v = in.member(Key::updatedAt))
        s.updatedAt = json::toDate(*v, keyName(Key::updatedAt));
    if (const auto v = in.member(Key::enabledModules))
        s.enabledModules = decodeModules(*v);
    if (const auto v = in.member(Key::language)) {
        const QString raw = json::toString(*v, keyName(Key::language), TextLimits::name);
        const auto language = appLanguageFromRaw(raw);
        if (!language)
            throw JsonDecodeError("Unknown language \"" + raw.toStdString() + "\"");
        s.language = *language;
    }
    if (const auto v = in.member(Key::hotkeys))
        s.hotkeys = decodeHotkeys(*v);
    // Stored unclamped for the moment: 100 rows stay 100 until applyClamps() brings them to 24.
    in.readInt(Key::tesselGridRows, s.tesselGridRows);
    in.readInt(Key::tesselGridCols, s.tesselGridCols);
    in.readInt(Key::clipboardMaxItems, s.clipboardMaxItems);
    in.readBool(Key::launchAtLogin, s.launchAtLogin);
    if (const auto v = in.member(Key::clipboardExcludedApps))
        s.clipboardExcludedApps = decodeTargets(*v, keyName(Key::clipboardExcludedApps));
    if (const auto v = in.member(Key::tesselWindowGap))
        s.tesselWindowGap = json::toDouble(*v, keyName(Key::tesselWindowGap));
    in.readWord(Key::tesselDragMode, s.tesselDragMode);
    in.readBool(Key::altTabReleaseOption, s.altTabReleaseOption);
    in.readBool(Key::altTabIncludeMinimized, s.altTabIncludeMinimized);
    in.readBool(Key::altTabLiveThumbnails, s.altTabLiveThumbnails);
    in.readInt(Key::menuBarAutoCollapseSeconds, s.menuBarAutoCollapseSeconds);
    in.readBool(Key::menuBarStartCollapsed, s.menuBarStartCollapsed);
    in.readBool(Key::fileShelfShakeEnabled, s.fileShelfShakeEnabled);
    in.readBool(Key::keepAwakePreventDisplaySleep, s.keepAwakePreventDisplaySleep);
    in.readWord(Key::keepAwakeDefaultPreset, s.keepAwakeDefaultPreset);
    in.readBool(Key::recorderIncludeCursor, s.recorderIncludeCursor);
    in.readWord(Key::recorderDefaultFormat, s.recorderDefaultFormat);
    in.readInt(Key::recorderDefaultGIFFPS, s.recorderDefaultGIFFPS);

    // Must come after the last field is read, or raw numbers from the file would reach the caller.
    s.applyClamps();
    return s;
}

nlohmann::json AppSettings::toJson() const
{
    // An explicit array matters for an empty set. A default Json is null, which reading takes as
    // absent, so all modules would come back enabled. The ids come out in enum order, because
    // std::set sorts them.
    Json modules = Json::array();
    for (ModuleID id : enabledModules)
        modules.push_back(json::fromString(rawValue(id)));
    const char* hotkeysKey = keyName(Key::hotkeys);
    // An explicit object for the same reason: an empty hot key map must be written as {} and not
    // as null, or the defaults would return on reading.
    Json keys = Json::object();
    for (const auto& [module, text] : hotkeys) {
        // The module text is a member name, so its length is checked apart from the value's, with
        // the limit decodeHotkeys() applies.
        json::requireLength(module, hotkeysKey, TextLimits::name);
        keys[module.toStdString()] = json::fromString(text, hotkeysKey, TextLimits::shortcut);
    }
    Json excluded = Json::array();
    for (const QString& app : clipboardExcludedApps)
        excluded.push_back(json::fromString(app, keyName(Key::clipboardExcludedApps), TextLimits::target));
    const auto word = [](Key key, const QString& text) {
        return json::fromString(text, keyName(key), TextLimits::name);
    };

    Json out = Json::object();
    // Takes a Json by value, so integers, booleans and doubles convert on the way in.
    // nlohmann::json sorts object members by name, so the order of these calls does not set the
    // order in the file.
    auto put = [&out](Key key, Json value) { out[keyName(key)] = std::move(value); };
    put(Key::schemaVersion, schemaVersion);
    put(Key::updatedAt, json::fromDate(updatedAt));
    put(Key::enabledModules, std::move(modules));
    // Written as its raw text, the form that appLanguageFromRaw() is given on reading.
    put(Key::language, json::fromString(rawValue(language)));
    put(Key::hotkeys, std::move(keys));
    put(Key::tesselGridRows, tesselGridRows);
    put(Key::tesselGridCols, tesselGridCols);
    put(Key::clipboardMaxItems, clipboardMaxItems);
    put(Key::launchAtLogin, launchAtLogin);
    put(Key::clipboardExcludedApps, std::move(excluded));
    put(Key::tesselWindowGap, tesselWindowGap);
    put(Key::tesselDragMode, word(Key::tesselDragMode, tesselDragMode));
    put(Key::altTabReleaseOption, altTabReleaseOption);
    put(Key::altTabIncludeMinimized, altTabIncludeMinimized);
    put(Key::altTabLiveThumbnails, altTabLiveThumbnails);
    put(Key::menuBarAutoCollapseSeconds, menuBarAutoCollapseSeconds);
    put(Key::menuBarStartCollapsed, menuBarStartCollapsed);
    put(Key::fileShelfShakeEnabled, fileShelfShakeEnabled);
    put(Key::keepAwakePreventDisplaySleep, keepAwakePreventDisplaySleep);
    put(Key::keepAwakeDefaultPreset, word(Key::keepAwakeDefaultPreset, keepAwakeDefaultPreset));
    put(Key::recorderIncludeCursor, recorderIncludeCursor);
    put(Key::recorderDefaultFormat, word(Key::recorderDefaultFormat, recorderDefaultFormat));
    put(Key::recorderDefaultGIFFPS, recorderDefaultGIFFPS);
    return out;
}

// Modules without a hot key of their own get an entry too, with the display text "Auto".
AppSettings::HotkeyMap AppSettings::defaultHotkeys()
{
    HotkeyMap map;
    for (const ModuleDescriptor& d : ModuleCatalog::allDescriptors())
        map[rawValue(d.id)] = d.defaultShortcutDisplay;
    return map;
}

const QStringList& AppSettings::defaultClipboardExcludedApps()
{
    // Built at the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const QStringList apps = {
        QStringLiteral("com.1password.1password"),
        QStringLiteral("com.agilebits.onepassword7"),
        QStringLiteral("com.bitwarden.desktop"),
        QStringLiteral("org.keepassxc.keepassxc"),
        QStringLiteral("com.lastpass.LastPass"),
        QStringLiteral("com.dashlane.Dashlane"),
        // Linux: the keyring manager, and the ids the password managers carry here.
        QStringLiteral("org.gnome.seahorse.Application"),
        QStringLiteral("org.keepassxc.KeePassXC"),
        QStringLiteral("1password"),
        QStringLiteral("bitwarden"),
    };
    return apps;
}

// Taken from allModuleIDs, so a new module is enabled by default only once it is listed there as
// well as in the enum.
std::set<ModuleID> AppSettings::allModules() { return {allModuleIDs.begin(), allModuleIDs.end()}; }

} // namespace qm
