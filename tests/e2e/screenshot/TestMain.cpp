#include <QApplication>
#include <cstring>
#include <gtest/gtest.h>

#include "e2e/PatternWindow.hpp"

// Runs on the private test desktop (scripts/with-test-desktop.sh), on Qt's xcb platform.
// Started with "--pattern-window <kind>" it is instead the window the tests capture.
int main(int argc, char** argv)
{
    if (argc >= 2 && std::strcmp(argv[1], "--pattern-window") == 0) {
        return qm::e2e::runPatternWindow(argc, argv);
    }
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
