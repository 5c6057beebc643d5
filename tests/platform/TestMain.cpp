#include "support/FolderMain.hpp"

#include <QApplication>
#include <gtest/gtest.h>

namespace {

// Backends that talk to Qt need an application object; ctest runs this offscreen.
int platformTestsMain(int argc, char** argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

[[maybe_unused]] const bool platformTestsMainAdded = qm::test::addFolderMain(__FILE__, &platformTestsMain);

} // namespace
