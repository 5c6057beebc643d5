#include "BarcodeWindow.hpp"
#include "support/FolderMain.hpp"

#include <QApplication>
#include <cstring>
#include <gtest/gtest.h>

namespace {

// Runs on the private test desktop (scripts/with-test-desktop.sh), on Qt's xcb platform.
// Started with "--barcode-window" it is instead the animated window the tests record.
int e2eRecorderMain(int argc, char** argv)
{
    if (argc >= 2 && std::strcmp(argv[1], "--barcode-window") == 0) {
        return qm::e2e::runBarcodeWindow(argc, argv);
    }
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

[[maybe_unused]] const bool e2eRecorderMainAdded = qm::test::addFolderMain(__FILE__, &e2eRecorderMain);

} // namespace
