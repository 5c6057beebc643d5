#include <QApplication>
#include <cstring>
#include <gtest/gtest.h>

#include "e2e/PatternWindow.hpp"
#include "support/FolderMain.hpp"

namespace {

// Runs on the private test desktop (scripts/with-test-desktop.sh), on Qt's xcb platform.
// Started with "--pattern-window <kind>" it is instead the window the tests capture.
int e2eScreenshotMain(int argc, char** argv)
{
    if (argc >= 2 && std::strcmp(argv[1], "--pattern-window") == 0) {
        return qm::e2e::runPatternWindow(argc, argv);
    }
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

[[maybe_unused]] const bool e2eScreenshotMainAdded = qm::test::addFolderMain(__FILE__, &e2eScreenshotMain);

} // namespace
