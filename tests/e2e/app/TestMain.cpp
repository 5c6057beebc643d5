#include <QCoreApplication>
#include <gtest/gtest.h>

// Drives the program from outside; needs only an event loop for QProcess and waits.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
