#include <QApplication>
#include <cstring>
#include <gtest/gtest.h>

#include "support/FolderMain.hpp"

// Xlib last: its macros clash with Qt names.
#include "e2e/ClipSourceProgram.hpp"

namespace {

// Runs on the private test desktop (scripts/with-test-desktop.sh), on Qt's xcb platform.
// Started with "--clip-source <mode>" it is instead a clipboard owner.
int e2eTerminalsMain(int argc, char** argv)
{
    if (argc >= 3 && std::strcmp(argv[1], "--clip-source") == 0) {
        return qm::e2e::runClipSource(argv[2]);
    }
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

[[maybe_unused]] const bool e2eTerminalsMainAdded = qm::test::addFolderMain(__FILE__, &e2eTerminalsMain);

} // namespace
