#pragma once

#include "core/Modules/ModuleID.hpp"

#include <QString>

namespace qm {

// The fixed catalogue entry of one module.
struct ModuleDescriptor {
    ModuleID id;
    ModuleCategory category;
    QString sfSymbol;
    QString defaultShortcutDisplay; // "Auto" = no hot key of its own
    QString titleKey;
    QString subtitleKey;

    // Omitted keys become "module.<raw>.title" / "module.<raw>.subtitle".
    static ModuleDescriptor make(ModuleID id, ModuleCategory category, QString sfSymbol, QString defaultShortcutDisplay,
                                 QString titleKey = {}, QString subtitleKey = {});

    bool operator==(const ModuleDescriptor&) const = default;
};

} // namespace qm
