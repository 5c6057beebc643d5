#include <QApplication>
#include <cstring>
#include <gtest/gtest.h>

#include "e2e/ClipboardTestClients.hpp"
#include "support/FolderMain.hpp"

namespace {

// Runs on the private test desktop (scripts/with-test-desktop.sh), on Qt's xcb platform.
// Started with "--clip-source" or "--target-window" it is instead one of the small
// clients of the clipboard tests.
int e2eClipboardMain(int argc, char** argv)
{
    if (argc >= 3 && std::strcmp(argv[1], "--clip-source") == 0) {
        return qm::e2e::runClipSource(argv[2]);
    }
    if (argc >= 4 && std::strcmp(argv[1], "--target-window") == 0) {
        return qm::e2e::runTargetWindow(argc, argv, argv[2], argv[3]);
    }
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

[[maybe_unused]] const bool e2eClipboardMainAdded = qm::test::addFolderMain(__FILE__, &e2eClipboardMain);

} // namespace
