/*
 * Opens a display connection, builds one window from the command line, and stays in the event loop
 * until it is told to stop. All properties are set before the window is mapped, so the window
 * manager finds them complete when it first handles the window. Two paths end the loop through one
 * shared flag: SIGTERM, and a WM_DELETE_WINDOW message. Either way the connection is closed and 0
 * returned; 2 means that no display could be opened.
 */
#pragma once

// A plain Xlib application for the switcher's end-to-end tests: one titled top-level
// window in a solid colour, with its pid, WM_CLASS "QmSwitcher", an icon and, when
// asked, _NET_WM_WINDOW_OPACITY 0. It ends when the window manager asks it to close.
// The test binary starts itself with "--switcher-window <title> <W>x<H> <#rrggbb>
// [transparent]" to get one as a separate process.

#include "../XEventLoop.hpp"
#include "../Xlib.hpp"
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace qm::e2e {

// Set from a signal handler, hence the type. Nothing sets it back to 0, so a second run in the
// same process would leave the loop at once.
inline volatile std::sig_atomic_t switcherWindowStop = 0;

// The caller must pass at least title, size and colour: argv[2] to argv[4] are read without
// looking at argc.
inline int runSwitcherWindow(int argc, char** argv)
{
    const char* title = argv[2];
    unsigned width = 400;
    unsigned height = 300;
    // Text that does not match leaves the 400 by 300 set above.
    std::sscanf(argv[3], "%ux%u", &width, &height);
    const bool transparent = argc >= 6 && std::strcmp(argv[5], "transparent") == 0;
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        return 2;
    }
    std::signal(SIGTERM, [](int) { switcherWindowStop = 1; });
    const int screen = DefaultScreen(display);
    XColor colour{};
    XParseColor(display, DefaultColormap(display, screen), argv[4], &colour);
    XAllocColor(display, DefaultColormap(display, screen), &colour);
    const Window window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, width, height, 0,
                                              BlackPixel(display, screen), colour.pixel);
    XClassHint classHint{const_cast<char*>("qmswitcher"), const_cast<char*>("QmSwitcher")};
    XSetClassHint(display, window, &classHint);
    XStoreName(display, window, title);
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False),
                    XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(title), static_cast<int>(std::strlen(title)));
    // Xlib takes format 32 data as an array of long, also where long has 64 bits; an int here
    // would be read past its end.
    const long pid = getpid();
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pid), 1);
    char host[256] = {};
    // The last byte stays 0, so strlen below finds an end even if the name is cut off.
    gethostname(host, sizeof host - 1);
    XTextProperty machine{reinterpret_cast<unsigned char*>(host), XA_STRING, 8, std::strlen(host)};
    XSetWMClientMachine(display, window, &machine);
    XWMHints* hints = XAllocWMHints();
    hints->flags = InputHint;
    hints->input = True;
    XSetWMHints(display, window, hints);
    XFree(hints);
    XSizeHints* size = XAllocSizeHints();
    size->flags = PMinSize;
    size->min_width = 10;
    size->min_height = 10;
    XSetWMNormalHints(display, window, size);
    XFree(size);
    // A 16 × 16 icon in the window's colour with a white frame.
    std::vector<long> icon = {16, 16};
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const bool edge = x == 0 || y == 0 || x == 15 || y == 15;
            // One ARGB value per pixel, alpha on top. XColor channels have 16 bits, so the shift
            // by 8 keeps the high byte: #dddddd gives 0xffdddddd.
            icon.push_back(edge ? 0xffffffffL
                                : static_cast<long>(0xff000000u | ((colour.red >> 8) << 16) | ((colour.green >> 8) << 8)
                                                    | (colour.blue >> 8)));
        }
    }
    // 258 items: width, height and 256 pixels.
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_ICON", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(icon.data()), static_cast<int>(icon.size()));
    if (transparent) {
        const long opacity = 0;
        XChangeProperty(display, window, XInternAtom(display, "_NET_WM_WINDOW_OPACITY", False), XA_CARDINAL, 32,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(&opacity), 1);
    }
    Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(display, window, &deleteWindow, 1);
    XSelectInput(display, window, StructureNotifyMask);
    XMapWindow(display, window);
    XFlush(display);
    runXEventLoop(display, switcherWindowStop, [&](const XEvent& event) {
        if (event.type == ClientMessage && static_cast<Atom>(event.xclient.data.l[0]) == deleteWindow) {
            switcherWindowStop = 1;
        }
    });
    XCloseDisplay(display);
    return 0;
}

} // namespace qm::e2e
