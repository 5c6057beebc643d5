#include "support/FolderMain.hpp"

#include <QApplication>
#include <gtest/gtest.h>

namespace {

// The toast and panels are widgets; ctest runs this offscreen.
int appAlttabMain(int argc, char** argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

[[maybe_unused]] const bool appAlttabMainAdded = qm::test::addFolderMain(__FILE__, &appAlttabMain);

} // namespace
