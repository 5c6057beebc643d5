#pragma once

// A plain Xlib application for the grid module's end-to-end tests: one top-level
// window with a known WM_CLASS, its _NET_WM_PID, no size increments (so a frame can be
// filled to the pixel) and nothing else. The test binary starts itself with
// "--test-window <class> <width>x<height>" to get one as a separate process.

#include "../XEventLoop.hpp"
#include "../Xlib.hpp"
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

namespace qm::e2e {

inline volatile std::sig_atomic_t testWindowStop = 0;

inline int runTestWindow(const char* wmClass, const char* size)
{
    unsigned width = 400;
    unsigned height = 300;
    std::sscanf(size, "%ux%u", &width, &height);
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        return 2;
    }
    std::signal(SIGTERM, [](int) { testWindowStop = 1; });
    const int screen = DefaultScreen(display);
    const Window window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, width, height, 0,
                                              BlackPixel(display, screen), WhitePixel(display, screen));
    std::string instance(wmClass);
    for (char& ch : instance) {
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    }
    XClassHint classHint{instance.data(), const_cast<char*>(wmClass)};
    XSetClassHint(display, window, &classHint);
    XStoreName(display, window, wmClass);
    const long pid = getpid();
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pid), 1);
    char host[256] = {};
    gethostname(host, sizeof host - 1);
    XTextProperty machine{reinterpret_cast<unsigned char*>(host), XA_STRING, 8, std::strlen(host)};
    XSetWMClientMachine(display, window, &machine);
    XSizeHints* hints = XAllocSizeHints();
    hints->flags = PMinSize;
    hints->min_width = 20;
    hints->min_height = 20;
    XSetWMNormalHints(display, window, hints);
    XFree(hints);
    Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(display, window, &deleteWindow, 1);
    XSelectInput(display, window, StructureNotifyMask);
    XMapWindow(display, window);
    XFlush(display);
    runXEventLoop(display, testWindowStop, [&](const XEvent& event) {
        if (event.type == ClientMessage && static_cast<Atom>(event.xclient.data.l[0]) == deleteWindow) {
            testWindowStop = 1;
        }
    });
    XCloseDisplay(display);
    return 0;
}

} // namespace qm::e2e
