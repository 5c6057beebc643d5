#pragma once

// Shared by the grid module's benchmarks: the module on the real X11 services in this
// process (fresh data folders), a test window in a child process, and the outer frame
// of a window as the X server has it.

#include "app/App/AppCoordinator.hpp"
#include "app/Modules/Tessel/TesselModuleRuntime.hpp"
#include "core/Storage/PortableStorage.hpp"
#include "tests/support/ProgramDependencies.hpp"

#include <QCoreApplication>
#include <QProcess>
#include <QRect>
#include <QTemporaryDir>
#include <memory>

#include "tests/e2e/tessel/TestWindowClient.hpp"

namespace qm::bench {

struct TesselRig {
    QTemporaryDir home;
    std::unique_ptr<AppCoordinator> coordinator;

    explicit TesselRig(const QList<TesselPreset>& presets)
    {
        qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath(QStringLiteral("data"))));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral("config"))));
        const QString base = home.filePath(QStringLiteral("Quillmoor"));
        PortableStorage seed(base);
        (void)seed.saveTesselPresets(presets);
        coordinator = std::make_unique<AppCoordinator>(test::programDependencies(base));
        coordinator->startEnabledModules();
    }
    ~TesselRig() { coordinator->shutdownAllModules(); }

    TesselModuleRuntime& runtime() { return static_cast<TesselModuleRuntime&>(coordinator->runtime(ModuleID::tessel)); }
};

// A plain X client window in a child process (this program started with --test-window).
class BenchWindow {
public:
    BenchWindow()
    {
        process_.setProgram(QCoreApplication::applicationFilePath());
        process_.setArguments({QStringLiteral("--test-window"), QStringLiteral("QmBench"), QStringLiteral("400x300")});
        process_.start();
        process_.waitForStarted(5000);
    }
    ~BenchWindow()
    {
        process_.terminate();
        if (!process_.waitForFinished(3000)) {
            process_.kill();
            process_.waitForFinished(3000);
        }
    }
    qint64 pid() const { return process_.processId(); }

private:
    QProcess process_;
};

// The outer frame (client geometry plus _NET_FRAME_EXTENTS) in root coordinates.
inline QRect outerFrame(Display* display, Window window)
{
    Window root = 0;
    Window child = 0;
    int x = 0;
    int y = 0;
    unsigned w = 0;
    unsigned h = 0;
    unsigned border = 0;
    unsigned depth = 0;
    XGetGeometry(display, window, &root, &x, &y, &w, &h, &border, &depth);
    int rx = 0;
    int ry = 0;
    XTranslateCoordinates(display, window, root, 0, 0, &rx, &ry, &child);
    long extents[4] = {0, 0, 0, 0};
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_FRAME_EXTENTS", False), 0, 4, False, XA_CARDINAL,
                           &type, &format, &count, &after, &data)
            == Success
        && data && count == 4) {
        for (int i = 0; i < 4; ++i) {
            extents[i] = reinterpret_cast<long*>(data)[i];
        }
    }
    if (data) {
        XFree(data);
    }
    return QRect(rx - static_cast<int>(extents[0]), ry - static_cast<int>(extents[2]),
                 static_cast<int>(w + extents[0] + extents[1]), static_cast<int>(h + extents[2] + extents[3]));
}

} // namespace qm::bench
