#include <QApplication>
#include <cstring>
#include <gtest/gtest.h>

#include "TestWindowClient.hpp"
#include "support/FolderMain.hpp"

namespace {

// Runs on the private test desktop (scripts/with-test-desktop.sh), on Qt's xcb platform.
// Started with "--test-window" it is instead the small X client the tests tile.
int e2eTesselMain(int argc, char** argv)
{
    if (argc >= 4 && std::strcmp(argv[1], "--test-window") == 0) {
        return qm::e2e::runTestWindow(argv[2], argv[3]);
    }
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

[[maybe_unused]] const bool e2eTesselMainAdded = qm::test::addFolderMain(__FILE__, &e2eTesselMain);

} // namespace
