#pragma once

// A bench of the program's own windows on the private test desktop (this process started
// again on one when there is none), with the real X11 services: the allocator set as the
// program sets it, and the program's data in a folder of its own.

#include "bench/DesktopBench.hpp"
#include "platform/FreedMemory.hpp"
#include "tests/support/TempDataHome.hpp"

#include <QApplication>

namespace qm::bench {

class DesktopProgram {
public:
    // `sourceFile`: the bench's own (__FILE__), which tells where the desktop's script is.
    DesktopProgram(int& argc, char** argv, const char* sourceFile)
        : application_(onDesktop(argc, argv, sourceFile), argv)
    { }

    // The program's data folder.
    QString dataFolder() const { return home_.path(QStringLiteral("Quillmoor")); }

private:
    static int& onDesktop(int& argc, char** argv, const char* sourceFile)
    {
        ensureDesktop(argc, argv, sourceFile);
        FreedMemory::handBackLargeBlocksWhenFreed(); // as the program starts
        qputenv("QT_QPA_PLATFORM", "xcb");
        return argc;
    }

    QApplication application_;
    test::TempDataHome home_;
};

} // namespace qm::bench
