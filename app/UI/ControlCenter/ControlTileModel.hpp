#pragma once

#include "core/Modules/ModuleID.hpp"

#include <QList>
#include <QString>

namespace qm {

class AppCoordinator;

// One module tile of the control centre.
struct ControlTileModel {
    ModuleID moduleID;
    QString title;
    QString subtitle;
    QString sfSymbol;
    bool isActive = false;

    bool operator==(const ControlTileModel&) const = default;
};

// The two tile lists, rebuilt on every refresh from the registry, the runtimes' reported
// state and the coordinator.
namespace ControlCenterTiles {

// The enabled modules with a quick tile (keep awake, tray tidying, file shelf, quick
// notes), in the catalogue's tile order; a running countdown shows as the subtitle.
QList<ControlTileModel> buildQuickTiles(AppCoordinator& coordinator);
// The enabled modules with an action tile (grid tiling, workspaces, window switcher,
// capture, recorder, utilities), each with its shortcut.
QList<ControlTileModel> buildActionTiles(AppCoordinator& coordinator);

} // namespace ControlCenterTiles
} // namespace qm
