#include <QApplication>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>

#include "ForeignTrayIcon.hpp"
#include "support/FolderMain.hpp"

namespace {

// Runs on the private test desktop (scripts/with-test-desktop.sh), on Qt's xcb platform.
// Started with "--tray-icon NAME [PID]" it is instead another application's tray icon.
int e2eMenubarMain(int argc, char** argv)
{
    if (argc >= 3 && std::strcmp(argv[1], "--tray-icon") == 0)
        return qm::e2e::runForeignTrayIcon(argv[2], argc >= 4 ? std::atol(argv[3]) : 0);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

[[maybe_unused]] const bool e2eMenubarMainAdded = qm::test::addFolderMain(__FILE__, &e2eMenubarMain);

} // namespace
