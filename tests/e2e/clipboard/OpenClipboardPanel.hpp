#pragma once

// Include after the Qt headers: Xlib's macros clash with Qt names.

#include "ClipboardDesktop.hpp"
#include "e2e/X11TestClient.hpp"

namespace qm::e2e {

// The panel opened by its hot key, as the user opens it; true once `x` sees it on the
// desktop (its keyboard grab is then in place).
inline bool openClipboardPanel(ClipboardDesktop& desk, const OtherClient& x)
{
    return xdotool({"key", "shift+super+v"})
        && waitUntil([&] { return desk.runtime().panelController().isVisible() && desk.panel(); })
        && waitUntil(
               [&] { return x.isViewable(static_cast<Window>(desk.runtime().panelController().panel()->winId())); });
}

} // namespace qm::e2e
