/*
 * Decides between tap and drag from the press point, which is cleared by a started drag or by the
 * release.
 */
#include "app/Modules/FileShelf/ShelfDragGesture.hpp"

#include <cmath>
#include <utility>

namespace qm {

bool ShelfDragGesture::startsDrag(QPointF at) const
{
    if (!pressedAt_) {
        return true;
    }
    const QPointF d = at - *pressedAt_;
    return std::hypot(d.x(), d.y()) >= dragDistance;
}

bool ShelfDragGesture::release() { return std::exchange(pressedAt_, std::nullopt).has_value(); }

} // namespace qm
