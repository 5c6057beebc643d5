#include "support/FolderMain.hpp"

#include <QApplication>
#include <gtest/gtest.h>

namespace {

// Text is rendered with Qt; ctest runs this offscreen.
int appScreenshotOcrMain(int argc, char** argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

[[maybe_unused]] const bool appScreenshotOcrMainAdded = qm::test::addFolderMain(__FILE__, &appScreenshotOcrMain);

} // namespace
