#pragma once

#include <QList>
#include <QRect>
#include <cstdint>

namespace qm::TrayIconSelection {

struct Icon {
    std::uint32_t window = 0;
    QRect frame;
    bool own = false;
};

// The icons of other applications whose centre lies on the far side of the separator's
// centre from the chevron's, along the axis on which the two differ most (the tray's
// direction). Our own icons are never among them; nothing when the two centres coincide.
QList<std::uint32_t> beyondSeparator(const QRect& separator, const QRect& chevron, const QList<Icon>& icons);

} // namespace qm::TrayIconSelection
