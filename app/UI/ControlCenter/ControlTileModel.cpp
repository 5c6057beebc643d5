/*
 * Turns the registry's module descriptors into the two tile lists of the control centre. Both
 * builders filter and sort through tilesOf, take the title and symbol from baseTile, then ask the
 * module's runtime for its state to set the active flag and choose the subtitle. Nothing is kept
 * between calls, so a changed language, shortcut or state reaches a tile only through another
 * build.
 */
#include "app/UI/ControlCenter/ControlTileModel.hpp"

#include "app/App/AppCoordinator.hpp"
#include "app/App/ModuleRuntimeProtocol.hpp"
#include "core/Engines/CountdownText.hpp"
#include "core/Engines/ShortcutText.hpp"
#include "core/I18n/LocalizationManager.hpp"
#include "core/Modules/ModuleCatalog.hpp"
#include "core/Modules/ModuleRegistry.hpp"

#include <algorithm>
#include <vector>

namespace qm::ControlCenterTiles {

namespace {

// The enabled modules whose catalogue entry puts a tile of this kind, in tile order.
std::vector<ModuleDescriptor> tilesOf(ModuleTile::Kind kind, AppCoordinator& coordinator)
{
    std::vector<ModuleDescriptor> found;
    for (const ModuleDescriptor& descriptor : coordinator.moduleRegistry().descriptors())
        if (descriptor.tile.kind == kind && coordinator.moduleRegistry().isEnabled(descriptor.id))
            found.push_back(descriptor);
    // Stable, so modules with equal tile order keep the order in which the registry lists them.
    std::stable_sort(found.begin(), found.end(),
                     [](const ModuleDescriptor& a, const ModuleDescriptor& b) { return a.tile.order < b.tile.order; });
    return found;
}

ControlTileModel baseTile(const ModuleDescriptor& descriptor, AppCoordinator& coordinator)
{
    // Filled by position, so the values must follow the field order of ControlTileModel. The
    // subtitle stays empty here and is set by the builders.
    return {descriptor.id,
            coordinator.localization().string(descriptor.titleKey),
            {},
            descriptor.tile.symbol.isEmpty() ? descriptor.sfSymbol : descriptor.tile.symbol,
            false};
}

} // namespace

QList<ControlTileModel> buildQuickTiles(AppCoordinator& coordinator)
{
    QList<ControlTileModel> tiles;
    for (const ModuleDescriptor& descriptor : tilesOf(ModuleTile::Kind::quick, coordinator)) {
        // Without a state the tile is inactive and shows its shortcut. Remaining seconds count
        // only while the module is active, whereas a status text shows for an inactive one too.
        const std::optional<ControlCenterModuleState> state = coordinator.runtime(descriptor.id).controlCenterState();
        ControlTileModel tile = baseTile(descriptor, coordinator);
        // A running countdown, else what the module says, else its shortcut.
        if (state && state->isActive && state->remainingSeconds)
            tile.subtitle = CountdownText::format(*state->remainingSeconds);
        else if (state && state->statusText)
            tile.subtitle = *state->statusText;
        else
            tile.subtitle = coordinator.localization().leftToRight(
                ShortcutText::forDisplay(coordinator.hotkeyDisplay(descriptor.id)));
        tile.isActive = state ? state->isActive : false;
        tiles.append(std::move(tile));
    }
    return tiles;
}

QList<ControlTileModel> buildActionTiles(AppCoordinator& coordinator)
{
    QList<ControlTileModel> tiles;
    for (const ModuleDescriptor& descriptor : tilesOf(ModuleTile::Kind::action, coordinator)) {
        const std::optional<ControlCenterModuleState> state = coordinator.runtime(descriptor.id).controlCenterState();
        ControlTileModel tile = baseTile(descriptor, coordinator);
        tile.isActive = state ? state->isActive : false;
        // isActive is true only when there is a state, so it has to be tested before state is
        // dereferenced. An inactive module shows its shortcut here even if it reports a status
        // text.
        if (descriptor.tile.showsStatusWhileActive && tile.isActive && state->statusText)
            tile.subtitle = *state->statusText;
        else
            tile.subtitle = coordinator.localization().leftToRight(
                ShortcutText::forDisplay(coordinator.hotkeyDisplay(descriptor.id)));
        tiles.append(std::move(tile));
    }
    return tiles;
}

} // namespace qm::ControlCenterTiles
