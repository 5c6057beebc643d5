#pragma once

#include <QtGlobal>
#include <cstdint>
#include <optional>
#include <xcb/xcb.h>

namespace qm::x11 {

// The process of the local client that made `window`, as the X server knows it from
// the socket (X-Resource 1.2): for clients that set no _NET_WM_PID, classic Xt programs
// among them. nullopt for a remote client or a server without the extension.
std::optional<qint64> clientProcessID(xcb_connection_t* xcb, xcb_window_t window);

} // namespace qm::x11
