/*
 * Finds the screen under a point by walking the list the backend supplies, and the active one by
 * trying the pointer first.
 */
#include "platform/Screens.hpp"

namespace qm {

static bool frameContains(const QRectF& frame, const QPointF& p)
{
    // QRectF::contains would also accept the far edges, so x = 1920 would match both a screen
    // ending there and its right-hand neighbour.
    return p.x() >= frame.x() && p.x() < frame.x() + frame.width() && p.y() >= frame.y()
        && p.y() < frame.y() + frame.height();
}

std::optional<ScreenInfo> Screens::screenContaining(const QPointF& point) const
{
    for (const ScreenInfo& screen : screens()) {
        if (frameContains(screen.frame, point)) {
            return screen;
        }
    }
    return std::nullopt;
}

std::optional<ScreenInfo> Screens::activeScreen() const
{
    if (auto screen = screenContaining(cursorLocation())) {
        return screen;
    }
    return mainScreen();
}

} // namespace qm
