#include <QApplication>
#include <cstring>
#include <gtest/gtest.h>

#include "ShelfTestClients.hpp"
#include "support/FolderMain.hpp"

namespace {

// Runs on the private test desktop (scripts/with-test-desktop.sh), on Qt's xcb platform.
// Started with "--drag-source" or "--drop-target" it is instead one of the other
// applications the tests drag between, in a process of its own.
int e2eFileshelfMain(int argc, char** argv)
{
    if (argc >= 3 && (std::strcmp(argv[1], "--drag-source") == 0 || std::strcmp(argv[1], "--drop-target") == 0)) {
        return qm::e2e::runShelfClient(argc, argv);
    }
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

[[maybe_unused]] const bool e2eFileshelfMainAdded = qm::test::addFolderMain(__FILE__, &e2eFileshelfMain);

} // namespace
