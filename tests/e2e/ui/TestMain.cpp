#include "support/FolderMain.hpp"

#include <QApplication>
#include <gtest/gtest.h>

namespace {

// Runs on the private test desktop (scripts/with-test-desktop.sh), on Qt's xcb platform.
int e2eUiMain(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

[[maybe_unused]] const bool e2eUiMainAdded = qm::test::addFolderMain(__FILE__, &e2eUiMain);

} // namespace
