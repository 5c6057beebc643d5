/*
 * Hands on the active screen's visible frame, so that callers need not know the shell's own screen
 * type.
 */
#include "app/Modules/Screenshot/ScreenPlacement.hpp"

#include "platform/Screens.hpp"

namespace qm::ScreenPlacement {

std::optional<QRectF> visibleFrameUnderPointer(const Screens& screens)
{
    const std::optional<ScreenInfo> screen = screens.activeScreen();
    if (!screen) {
        return std::nullopt;
    }
    return screen->visibleFrame;
}

} // namespace qm::ScreenPlacement
