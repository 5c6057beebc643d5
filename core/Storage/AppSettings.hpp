#pragma once

#include "core/I18n/AppLanguage.hpp"
#include "core/Modules/ModuleID.hpp"
#include "core/Storage/JsonValue.hpp"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <nlohmann/json_fwd.hpp>

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <set>

namespace qm {

// The one record of user preferences, stored bare as app_settings.json.
// Reading is lenient about absence (every missing or null key takes its default, numbers
// are clamped) but strict about types: one mistyped value, unknown module or unknown
// language fails the whole record.
struct AppSettings {
    // The 23 keys in field order.
    enum class CodingKey : std::uint8_t {
        schemaVersion,
        updatedAt,
        enabledModules,
        language,
        hotkeys,
        tesselGridRows,
        tesselGridCols,
        clipboardMaxItems,
        launchAtLogin,
        clipboardExcludedApps,
        tesselWindowGap,
        tesselDragMode,
        altTabReleaseOption,
        altTabIncludeMinimized,
        altTabLiveThumbnails,
        menuBarAutoCollapseSeconds,
        menuBarStartCollapsed,
        fileShelfShakeEnabled,
        keepAwakePreventDisplaySleep,
        keepAwakeDefaultPreset,
        recorderIncludeCursor,
        recorderDefaultFormat,
        recorderDefaultGIFFPS,
    };
    static constexpr std::size_t codingKeyCount = 23;
    static const char* keyName(CodingKey key);
    static std::optional<CodingKey> codingKeyFromName(QStringView name);

    using HotkeyMap = std::map<QString, QString>; // module identifier text -> shortcut display text

    std::int64_t schemaVersion = 1;
    QDateTime updatedAt;
    std::set<ModuleID> enabledModules;
    AppLanguage language = AppLanguage::system;
    HotkeyMap hotkeys;
    std::int64_t tesselGridRows = 6;
    std::int64_t tesselGridCols = 8;
    std::int64_t clipboardMaxItems = 500;
    bool launchAtLogin = false;
    QStringList clipboardExcludedApps;
    double tesselWindowGap = 0;
    QString tesselDragMode = QStringLiteral("gridSnap");
    bool altTabReleaseOption = true;
    bool altTabIncludeMinimized = true;
    bool altTabLiveThumbnails = true;
    std::int64_t menuBarAutoCollapseSeconds = 0;
    bool menuBarStartCollapsed = false;
    bool fileShelfShakeEnabled = true;
    bool keepAwakePreventDisplaySleep = true;
    QString keepAwakeDefaultPreset = QStringLiteral("hour1");
    bool recorderIncludeCursor = true;
    QString recorderDefaultFormat = QStringLiteral("gif");
    std::int64_t recorderDefaultGIFFPS = 15;

    // The default record: every field at its default, updatedAt the current time.
    AppSettings();
    // The full constructor; applies the same clamps as decoding.
    AppSettings(std::int64_t schemaVersion, QDateTime updatedAt, std::set<ModuleID> enabledModules,
                AppLanguage language, HotkeyMap hotkeys, std::int64_t tesselGridRows, std::int64_t tesselGridCols,
                std::int64_t clipboardMaxItems, bool launchAtLogin, QStringList clipboardExcludedApps,
                double tesselWindowGap, QString tesselDragMode, bool altTabReleaseOption, bool altTabIncludeMinimized,
                bool altTabLiveThumbnails, std::int64_t menuBarAutoCollapseSeconds, bool menuBarStartCollapsed,
                bool fileShelfShakeEnabled, bool keepAwakePreventDisplaySleep, QString keepAwakeDefaultPreset,
                bool recorderIncludeCursor, QString recorderDefaultFormat, std::int64_t recorderDefaultGIFFPS);

    // The fewest bytes a hot key takes in a settings file written without spaces (`"":""`).
    static constexpr qint64 leastHotkeyBytes = 5;
    // Throws JsonDecodeError; never yields a partial record.
    static AppSettings fromJson(const JsonValue& value);
    // The settings file's record: as fromJson, and an object that holds none of the
    // settings (another program's document, a list in an envelope) is refused too, rather
    // than taken as all defaults and written over at the next change.
    static AppSettings fromFileJson(const JsonValue& value);
    // All 23 keys, values as held. A non-finite gap is kept as such; the writer refuses it.
    nlohmann::json toJson() const;

    // Every catalogue module -> its default shortcut text, in catalogue order; built per call.
    static HotkeyMap defaultHotkeys();
    // Password managers and the keyring manager.
    static const QStringList& defaultClipboardExcludedApps();
    static std::set<ModuleID> allModules();

    bool operator==(const AppSettings&) const = default;

private:
    void applyClamps();
};

} // namespace qm
