#include "app/UI/ControlCenter/ControlTileModel.hpp"

#include "app/App/AppCoordinator.hpp"
#include "app/App/ModuleRuntimeProtocol.hpp"
#include "core/I18n/LocalizationManager.hpp"
#include "core/Modules/ModuleCatalog.hpp"
#include "core/Modules/ModuleRegistry.hpp"

#include <array>

namespace qm::ControlCenterTiles {

namespace {

struct QuickTile {
    ModuleID id;
    const char* titleKey;
    const char* symbol;
};

constexpr std::array<QuickTile, 4> quickTiles = {{
    {ModuleID::keepawake, "module.keepawake.title", "cup.and.saucer.fill"},
    {ModuleID::menubar, "module.menubar.title", "menubar.rectangle"},
    {ModuleID::fileshelf, "module.fileshelf.title", "tray.and.arrow.down"},
    {ModuleID::quicknotes, "module.quicknotes.title", "note.text"},
}};

constexpr std::array<ModuleID, 6> actionTiles = {ModuleID::tessel,     ModuleID::workspaces, ModuleID::alttab,
                                                 ModuleID::screenshot, ModuleID::recorder,   ModuleID::utilities};

ControlTileModel keepAwakeTile(AppCoordinator& coordinator, const std::optional<ControlCenterModuleState>& state,
                               ControlTileModel tile)
{
    const bool active = state ? state->isActive : coordinator.isKeepAwakeActive();
    const std::optional<std::int64_t> remaining =
        state && state->remainingSeconds ? state->remainingSeconds : coordinator.keepAwakeRemainingSeconds();
    if (active && remaining)
        tile.subtitle = formatDuration(*remaining);
    else if (state && state->statusText)
        tile.subtitle = *state->statusText;
    else
        tile.subtitle = coordinator.hotkeyDisplay(ModuleID::keepawake);
    tile.isActive = active;
    return tile;
}

} // namespace

QString formatDuration(std::int64_t seconds)
{
    seconds = std::max<std::int64_t>(0, seconds);
    const std::int64_t minutes = (seconds % 3600) / 60;
    const std::int64_t rest = seconds % 60;
    if (seconds < 3600)
        return QString::asprintf("%02lld:%02lld", static_cast<long long>(minutes), static_cast<long long>(rest));
    return QString::asprintf("%lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                             static_cast<long long>(minutes), static_cast<long long>(rest));
}

QList<ControlTileModel> buildQuickTiles(AppCoordinator& coordinator)
{
    const ModuleRegistry& registry = coordinator.moduleRegistry();
    const LocalizationManager& texts = coordinator.localization();
    QList<ControlTileModel> tiles;
    for (const QuickTile& quick : quickTiles) {
        if (!registry.isEnabled(quick.id))
            continue;
        const std::optional<ControlCenterModuleState> state = coordinator.runtime(quick.id).controlCenterState();
        ControlTileModel tile{
            quick.id, texts.string(QString::fromLatin1(quick.titleKey)), {}, QString::fromLatin1(quick.symbol), false};
        if (quick.id == ModuleID::keepawake) {
            tiles.append(keepAwakeTile(coordinator, state, std::move(tile)));
            continue;
        }
        tile.subtitle = state && state->statusText ? *state->statusText : coordinator.hotkeyDisplay(quick.id);
        tile.isActive = state ? state->isActive : false;
        tiles.append(std::move(tile));
    }
    return tiles;
}

QList<ControlTileModel> buildActionTiles(AppCoordinator& coordinator)
{
    const ModuleRegistry& registry = coordinator.moduleRegistry();
    const LocalizationManager& texts = coordinator.localization();
    const auto& hotkeys = coordinator.cachedSettings().hotkeys;
    QList<ControlTileModel> tiles;
    for (ModuleID id : actionTiles) {
        if (!registry.isEnabled(id))
            continue;
        const ModuleDescriptor& descriptor = ModuleCatalog::descriptor(id);
        const auto stored = hotkeys.find(rawValue(id));
        const std::optional<ControlCenterModuleState> state = coordinator.runtime(id).controlCenterState();
        tiles.append({id, texts.string(descriptor.titleKey),
                      stored != hotkeys.end() ? stored->second : descriptor.defaultShortcutDisplay, descriptor.sfSymbol,
                      state ? state->isActive : false});
    }
    return tiles;
}

} // namespace qm::ControlCenterTiles
