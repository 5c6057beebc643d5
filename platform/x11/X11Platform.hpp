#pragma once

#include "platform/PlatformServices.hpp"

namespace qm {

// The real backends. Needs a QGuiApplication; off X11 (Wayland, no display) every
// service still exists and reports what it cannot do.
PlatformServices makeX11Platform();

} // namespace qm
