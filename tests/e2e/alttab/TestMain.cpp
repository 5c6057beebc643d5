#include <QApplication>
#include <cstring>
#include <gtest/gtest.h>

#include "SwitcherWindowClient.hpp"
#include "support/FolderMain.hpp"

namespace {

// Runs on the private test desktop (scripts/with-test-desktop.sh), on Qt's xcb platform.
// Started with "--switcher-window" it is instead the small X client the tests switch to.
int e2eAlttabMain(int argc, char** argv)
{
    if (argc >= 5 && std::strcmp(argv[1], "--switcher-window") == 0) {
        return qm::e2e::runSwitcherWindow(argc, argv);
    }
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

[[maybe_unused]] const bool e2eAlttabMainAdded = qm::test::addFolderMain(__FILE__, &e2eAlttabMain);

} // namespace
