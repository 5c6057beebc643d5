#include <QApplication>
#include <gtest/gtest.h>

#include "support/FolderMain.hpp"

namespace {

// Runs on the private test desktop (scripts/with-test-desktop.sh), on Qt's xcb platform.
int e2eTerminalsMain(int argc, char** argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

[[maybe_unused]] const bool e2eTerminalsMainAdded = qm::test::addFolderMain(__FILE__, &e2eTerminalsMain);

} // namespace
