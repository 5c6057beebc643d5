#include "support/FolderMain.hpp"

#include <QApplication>
#include <gtest/gtest.h>

namespace {

// The overlays are widgets; ctest runs this offscreen.
int appSelectorMain(int argc, char** argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

[[maybe_unused]] const bool appSelectorMainAdded = qm::test::addFolderMain(__FILE__, &appSelectorMain);

} // namespace
