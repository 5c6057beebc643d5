#pragma once

#include "core/Modules/ModuleID.hpp"

#include <QList>
#include <QString>
#include <cstdint>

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

// Keep awake, menu-bar tidy, file shelf, quick notes: the enabled ones, in this order.
QList<ControlTileModel> buildQuickTiles(AppCoordinator& coordinator);
// Grid tiling, workspaces, window switcher, then capture, recorder, utilities.
QList<ControlTileModel> buildActionTiles(AppCoordinator& coordinator);
// "mm:ss" below an hour, else "h:mm:ss"; a negative count shows as "00:00".
QString formatDuration(std::int64_t seconds);

} // namespace ControlCenterTiles
} // namespace qm
