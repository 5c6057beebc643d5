#include "support/FolderMain.hpp"

#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Backends that talk to Qt need an application object; ctest runs this offscreen. What
// Qt keeps of its own (a file dialog's settings) goes to a folder of the program's, gone
// with it.
int platformTestsMain(int argc, char** argv)
{
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

[[maybe_unused]] const bool platformTestsMainAdded = qm::test::addFolderMain(__FILE__, &platformTestsMain);

} // namespace
