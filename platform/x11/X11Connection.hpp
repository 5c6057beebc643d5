#pragma once

#include <QByteArray>
#include <QList>
#include <QRect>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>
#include <xcb/xcb.h>

typedef struct _XDisplay Display;

namespace qm::x11 {

// Qt's own connection to the X server (Xlib and xcb views of it), the default screen's
// root window, and small EWMH property readers shared by the X11 backends.
struct Connection {
    xcb_connection_t* xcb = nullptr;
    Display* display = nullptr;
    xcb_window_t root = 0;
    int screenNumber = 0;
};

// nullopt unless the application runs on Qt's xcb platform.
std::optional<Connection> qtConnection();

// Waits until the server has handled every request sent so far.
void sync(xcb_connection_t* xcb);

// Adds `mask` to the events this connection selects on `window`, keeping what the rest of
// Qt selected there (one event mask per client and window).
void addEventMask(xcb_connection_t* xcb, xcb_window_t window, std::uint32_t mask);

// Interned once per name (atoms are global to the server).
xcb_atom_t atom(xcb_connection_t* xcb, const char* name);

// A 32-bit property as numbers (CARDINAL, WINDOW, ATOM...); empty when absent.
std::vector<std::uint32_t> property32(xcb_connection_t* xcb, xcb_window_t window, xcb_atom_t property, xcb_atom_t type);
std::optional<xcb_window_t> windowProperty(xcb_connection_t* xcb, xcb_window_t window, const char* property);
// UTF8_STRING, else latin-1 STRING.
QString textProperty(xcb_connection_t* xcb, xcb_window_t window, const char* property);
// WM_CLASS as (instance, class).
std::pair<QString, QString> wmClass(xcb_connection_t* xcb, xcb_window_t window);

// The EWMH window manager's name, or nullopt when no EWMH window manager runs.
std::optional<QString> ewmhWindowManagerName(xcb_connection_t* xcb, xcb_window_t root);

// The window's rectangle in root coordinates (without the window manager's frame).
std::optional<QRect> rootGeometry(xcb_connection_t* xcb, xcb_window_t window);

} // namespace qm::x11
