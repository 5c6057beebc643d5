/*
 * One program with several roles, chosen by its first argument: a test window, a delayed one, a
 * process without a window, or a handler that logs its arguments. With none of these it prepares
 * the fixtures and runs the tests.
 */
#include <QApplication>
#include <QFile>
#include <chrono>
#include <cstring>
#include <gtest/gtest.h>
#include <thread>

#include "FixtureDesktop.hpp"
#include "e2e/tessel/TestWindowClient.hpp"
#include "support/FolderMain.hpp"

namespace {

// Runs on the private test desktop (scripts/with-test-desktop.sh), on Qt's xcb platform.
// The fixture desktop entries start this same program in one of its other roles.
int e2eQuicklinkMain(int argc, char** argv)
{
    if (argc >= 4 && std::strcmp(argv[1], "--test-window") == 0)
        return qm::e2e::runTestWindow(argv[2], argv[3]);
    if (argc >= 5 && std::strcmp(argv[1], "--test-window-after") == 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(argv[2])));
        return qm::e2e::runTestWindow(argv[3], argv[4]);
    }
    if (argc >= 2 && std::strcmp(argv[1], "--no-window") == 0) {
        // Outlasts the waits of a test, yet ends by itself if nobody stops it.
        std::this_thread::sleep_for(std::chrono::seconds(60));
        return 0;
    }
    if (argc >= 3 && std::strcmp(argv[1], "--log-arguments") == 0) {
        QFile log(QString::fromLocal8Bit(argv[2]));
        // Each opening is a new process, so appending keeps the earlier lines.
        if (!log.open(QIODevice::Append))
            return 1;
        for (int i = 3; i < argc; ++i)
            log.write(QByteArray(argv[i]) + '\n');
        return 0;
    }
    // Resolves to this binary's full path, which the entries need whatever folder they are started
    // from. It comes before QApplication so that the XDG variables are already set.
    qm::e2e::prepareFixtures(QFile::symLinkTarget(QStringLiteral("/proc/self/exe")));
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

[[maybe_unused]] const bool e2eQuicklinkMainAdded = qm::test::addFolderMain(__FILE__, &e2eQuicklinkMain);

} // namespace
