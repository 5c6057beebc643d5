#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <optional>

namespace qm {

// The thirteen modules; the raw value (the name) keys the catalogue, the settings
// and the shortcut table. Order = catalogue order.
enum class ModuleID : std::uint8_t {
    tessel,
    quicklink,
    clipboard,
    snippets,
    screenshot,
    fileshelf,
    workspaces,
    menubar,
    alttab,
    keepawake,
    quicknotes,
    utilities,
    recorder,
};

inline constexpr std::array<ModuleID, 13> allModuleIDs = {
    ModuleID::tessel,     ModuleID::quicklink,  ModuleID::clipboard, ModuleID::snippets, ModuleID::screenshot,
    ModuleID::fileshelf,  ModuleID::workspaces, ModuleID::menubar,   ModuleID::alttab,   ModuleID::keepawake,
    ModuleID::quicknotes, ModuleID::utilities,  ModuleID::recorder,
};

QString rawValue(ModuleID id);
// Exact, case-sensitive match of one of the thirteen raw values.
std::optional<ModuleID> moduleIDFromRaw(QStringView text);

enum class ModuleCategory : std::uint8_t {
    windowAndWorkspace,
    inputAndHistory,
    screenAndCapture,
    desktopEfficiency,
};

inline constexpr std::array<ModuleCategory, 4> allModuleCategories = {
    ModuleCategory::windowAndWorkspace,
    ModuleCategory::inputAndHistory,
    ModuleCategory::screenAndCapture,
    ModuleCategory::desktopEfficiency,
};

QString rawValue(ModuleCategory category);
std::optional<ModuleCategory> moduleCategoryFromRaw(QStringView text);
// "category." + raw value + ".title"
QString titleKey(ModuleCategory category);

} // namespace qm
