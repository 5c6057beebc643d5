#include "support/FolderMain.hpp"

#include <QApplication>
#include <gtest/gtest.h>

namespace {

// The editor, pins and panels are widgets; ctest runs this offscreen.
int appScreenshotMain(int argc, char** argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

[[maybe_unused]] const bool appScreenshotMainAdded = qm::test::addFolderMain(__FILE__, &appScreenshotMain);

} // namespace
