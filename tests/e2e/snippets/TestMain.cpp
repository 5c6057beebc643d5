#include <QApplication>
#include <cstring>
#include <gtest/gtest.h>

#include "TextFieldClient.hpp"
#include "support/FolderMain.hpp"

// Xlib last: its macros clash with Qt names.
#include "e2e/ClipSourceProgram.hpp"

namespace {

// Runs on the private test desktop (scripts/with-test-desktop.sh), on Qt's xcb platform.
// Started with "--text-field <line|plain>" it is instead the Qt text field the tests type
// into, in a process of its own; with "--clip-source <mode>" a clipboard owner.
int e2eSnippetsMain(int argc, char** argv)
{
    if (argc >= 3 && std::strcmp(argv[1], "--text-field") == 0) {
        return qm::e2e::runTextField(argc, argv);
    }
    if (argc >= 3 && std::strcmp(argv[1], "--clip-source") == 0) {
        return qm::e2e::runClipSource(argv[2]);
    }
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

[[maybe_unused]] const bool e2eSnippetsMainAdded = qm::test::addFolderMain(__FILE__, &e2eSnippetsMain);

} // namespace
