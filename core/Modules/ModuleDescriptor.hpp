#pragma once

#include "core/Modules/ModuleID.hpp"

#include <QString>
#include <cstdint>

namespace qm {

// How a module shows in the control centre's tile grids.
struct ModuleTile {
    enum class Kind : std::uint8_t {
        none,   // no tile (the module has a section of its own, or nothing to toggle)
        quick,  // the upper grid of toggles
        action, // the lower grid of actions
    };
    Kind kind = Kind::none;
    int order = 0;  // position within its grid
    QString symbol; // empty: the module's own symbol
    // An action tile that shows the module's status text while the module is active (a
    // recording's running time), and its shortcut otherwise.
    bool showsStatusWhileActive = false;

    bool operator==(const ModuleTile&) const = default;
};

// The fixed catalogue entry of one module.
struct ModuleDescriptor {
    ModuleID id;
    ModuleCategory category;
    QString sfSymbol;
    QString defaultShortcutDisplay; // "Auto" = no hot key of its own
    QString titleKey;
    QString subtitleKey;
    ModuleTile tile;

    // Omitted keys become "module.<raw>.title" / "module.<raw>.subtitle".
    static ModuleDescriptor make(ModuleID id, ModuleCategory category, QString sfSymbol, QString defaultShortcutDisplay,
                                 ModuleTile tile = {}, QString titleKey = {}, QString subtitleKey = {});

    bool operator==(const ModuleDescriptor&) const = default;
};

} // namespace qm
