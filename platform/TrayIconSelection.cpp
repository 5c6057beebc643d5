/*
 * Selects icons by comparing centres along a single axis. The separator and the chevron fix the
 * axis and the direction; an icon is taken when its offset from the separator has the same sign as
 * the separator's offset from the chevron.
 */
#include "platform/TrayIconSelection.hpp"

#include <cstdlib>

namespace qm::TrayIconSelection {

QList<std::uint32_t> beyondSeparator(const QRect& separator, const QRect& chevron, const QList<Icon>& icons)
{
    // Twice the centres, to stay in integers.
    const QPoint s = separator.topLeft() + separator.bottomRight() + QPoint(1, 1);
    // QRect's bottomRight() is one pixel short of the true edge, hence the added 1: x = 130, width
    // 20 gives 130 + 149 + 1 = 280, twice the centre 140.
    const QPoint c = chevron.topLeft() + chevron.bottomRight() + QPoint(1, 1);
    const bool horizontal = std::abs(s.x() - c.x()) >= std::abs(s.y() - c.y());
    const int away = horizontal ? s.x() - c.x() : s.y() - c.y();
    QList<std::uint32_t> found;
    if (away == 0)
        return found;
    for (const Icon& icon : icons) {
        if (icon.own)
            continue;
        const QPoint i = icon.frame.topLeft() + icon.frame.bottomRight() + QPoint(1, 1);
        const int offset = horizontal ? i.x() - s.x() : i.y() - s.y();
        if ((away > 0 && offset > 0) || (away < 0 && offset < 0))
            found << icon.window;
    }
    return found;
}

} // namespace qm::TrayIconSelection
