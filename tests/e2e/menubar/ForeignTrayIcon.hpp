#pragma once

// Another application's icon in the XEmbed tray: a small X client of its own (started
// as `<test program> --tray-icon NAME`) that asks the tray host to dock its 22 × 22
// window, announces itself mapped in _XEMBED_INFO and then only handles its events.
// Given a pid (`--tray-icon NAME PID`), it carries it in _NET_WM_PID, as the icon the
// launcher's child holds for the program does.

#include "../Xlib.hpp"
#include <X11/Xatom.h>
#include <cstdlib>
#include <cstring>

namespace qm::e2e {

inline int runForeignTrayIcon(const char* name, long pid = 0)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return 2;
    const Window root = DefaultRootWindow(display);
    const Window icon = XCreateSimpleWindow(display, root, 0, 0, 22, 22, 0, 0, 0xd03030);
    XStoreName(display, icon, name);
    XClassHint hint{const_cast<char*>("foreign-icon"), const_cast<char*>("ForeignIcon")};
    XSetClassHint(display, icon, &hint);
    const Atom xembedInfo = XInternAtom(display, "_XEMBED_INFO", False);
    const long info[2] = {0, 1}; // version 0, XEMBED_MAPPED
    XChangeProperty(display, icon, xembedInfo, xembedInfo, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(info), 2);
    if (pid > 0)
        XChangeProperty(display, icon, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&pid), 1);
    const Window tray = XGetSelectionOwner(display, XInternAtom(display, "_NET_SYSTEM_TRAY_S0", False));
    if (tray == None)
        return 3;
    XEvent dock{};
    dock.xclient.type = ClientMessage;
    dock.xclient.window = tray;
    dock.xclient.message_type = XInternAtom(display, "_NET_SYSTEM_TRAY_OPCODE", False);
    dock.xclient.format = 32;
    dock.xclient.data.l[0] = CurrentTime;
    dock.xclient.data.l[1] = 0; // SYSTEM_TRAY_REQUEST_DOCK
    dock.xclient.data.l[2] = static_cast<long>(icon);
    XSendEvent(display, tray, False, NoEventMask, &dock);
    XFlush(display);
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
    }
}

} // namespace qm::e2e
