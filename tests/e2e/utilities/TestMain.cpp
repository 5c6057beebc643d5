#include "support/FolderMain.hpp"

#include <QApplication>
#include <gtest/gtest.h>

namespace {

// Runs on the private test desktop (scripts/with-test-desktop.sh), on Qt's xcb platform.
// The clock's offsets are read against UTC as this machine's zone.
int e2eUtilitiesMain(int argc, char** argv)
{
    qputenv("TZ", "UTC");
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

[[maybe_unused]] const bool e2eUtilitiesMainAdded = qm::test::addFolderMain(__FILE__, &e2eUtilitiesMain);

} // namespace
