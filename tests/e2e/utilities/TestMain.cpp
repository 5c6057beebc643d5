#include <QApplication>
#include <gtest/gtest.h>

// Runs on the private test desktop (scripts/with-test-desktop.sh), on Qt's xcb platform.
// The clock's offsets are read against UTC as this machine's zone.
int main(int argc, char** argv)
{
    qputenv("TZ", "UTC");
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
