#include "support/FolderMain.hpp"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {

// Drives the program from outside; needs only an event loop for QProcess and waits.
int e2eAppMain(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

[[maybe_unused]] const bool e2eAppMainAdded = qm::test::addFolderMain(__FILE__, &e2eAppMain);

} // namespace
