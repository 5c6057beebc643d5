#include <QApplication>
#include <gtest/gtest.h>

// Runs on the private test desktop (scripts/with-test-desktop.sh), on Qt's xcb platform.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
