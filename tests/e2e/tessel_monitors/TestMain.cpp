#include <QApplication>
#include <cstring>
#include <gtest/gtest.h>

#include "../tessel/TestWindowClient.hpp"
#include "support/FolderMain.hpp"

#include "e2e/Xlib.hpp"

namespace {

// Splits the test desktop's one screen into two side-by-side monitors (RandR 1.5), as
// a desktop with two displays has them; Qt, the window manager and the tray host all
// read monitors from there.
bool splitIntoTwoMonitors()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        return false;
    }
    const Window root = DefaultRootWindow(display);
    XRRScreenResources* resources = XRRGetScreenResources(display, root);
    if (!resources || resources->noutput < 1) {
        XCloseDisplay(display);
        return false;
    }
    const int width = DisplayWidth(display, DefaultScreen(display));
    const int height = DisplayHeight(display, DefaultScreen(display));
    RROutput output = resources->outputs[0];
    XRRMonitorInfo left{};
    left.name = XInternAtom(display, "QM-LEFT", False);
    left.primary = True;
    left.noutput = 1;
    left.outputs = &output; // takes the place of the output's own monitor
    left.width = width / 2;
    left.height = height;
    left.mwidth = 200;
    left.mheight = 300;
    XRRSetMonitor(display, root, &left);
    XRRMonitorInfo right = left;
    right.name = XInternAtom(display, "QM-RIGHT", False);
    right.primary = False;
    right.noutput = 0;
    right.outputs = nullptr;
    right.x = width / 2;
    XRRSetMonitor(display, root, &right);
    XSync(display, False);
    XRRFreeScreenResources(resources);
    XCloseDisplay(display);
    return true;
}

int e2eTesselMonitorsMain(int argc, char** argv)
{
    if (argc >= 4 && std::strcmp(argv[1], "--test-window") == 0) {
        return qm::e2e::runTestWindow(argv[2], argv[3]);
    }
    if (!splitIntoTwoMonitors()) {
        return 3;
    }
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

[[maybe_unused]] const bool e2eTesselMonitorsMainAdded = qm::test::addFolderMain(__FILE__, &e2eTesselMonitorsMain);

} // namespace
