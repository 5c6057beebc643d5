#pragma once

#include <QRectF>
#include <optional>

namespace qm {

class Screens;

// Where the module's windows go, in Qt's top-left coordinates: the one place that reads
// the shell's screens.
namespace ScreenPlacement {

// The visible frame (less panels and docks) of the screen under the pointer, else of the
// main screen; nullopt without a screen.
std::optional<QRectF> visibleFrameUnderPointer(const Screens& screens);

} // namespace ScreenPlacement
} // namespace qm
