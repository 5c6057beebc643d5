#include <QApplication>
#include <gtest/gtest.h>

// Backends that talk to Qt need an application object; ctest runs this offscreen.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
