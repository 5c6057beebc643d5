// The CPU the shared listener and the shake detector cost this process during a
// continuous 10 s drag on the private test desktop (a hand moving the pointer in circles
// at 125 events a second with the left button held; another process moves it). Budget:
// 1 % of one core.
#include "bench/DesktopBench.hpp"

#include "app/App/AppCoordinator.hpp"
#include "app/Modules/FileShelf/FileShelfModuleRuntime.hpp"
#include "app/Modules/FileShelf/FileShelfPanelController.hpp"
#include "tests/support/ProgramDependencies.hpp"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sys/resource.h>
#include <vector>

namespace {

constexpr double budgetPercent = 1.0;
constexpr int seconds = 10;
constexpr int eventsPerSecond = 125;
constexpr int runs = 3;

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    qm::bench::ensureDesktop(argc, argv, __FILE__);
    QApplication app(argc, argv);
    QTemporaryDir folder;
    for (const char* variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"}) {
        qputenv(variable, QFile::encodeName(folder.path()));
    }
    qm::AppCoordinator coordinator(qm::test::programDependencies(folder.filePath(QStringLiteral("Quillmoor"))));
    coordinator.setModuleEnabled(true, qm::ModuleID::fileshelf);
    auto& runtime = static_cast<qm::FileShelfModuleRuntime&>(coordinator.runtime(qm::ModuleID::fileshelf));
    if (!runtime.isWatchingDrags()) {
        std::printf("the desktop refused the listener\n");
        return 1;
    }
    int motions = 0;
    qm::KeyboardTap::Handlers counter;
    counter.motion = [&motions](const qm::TapPointerMotion&) { ++motions; };
    counter.motionInterest = qm::KeyboardTap::MotionInterest::whileButtonHeld;
    auto counting = coordinator.platform().keyboardTap->subscribe(std::move(counter));

    QStringList hand = {"mousemove", "640", "400", "mousedown", "1", "sleep", "0.5"};
    const int steps = seconds * eventsPerSecond;
    for (int i = 0; i < steps; ++i) {
        const double angle = 2 * M_PI * i / eventsPerSecond; // one circle a second
        hand << "mousemove" << QString::number(640 + std::lround(200 * std::cos(angle)))
             << QString::number(400 + std::lround(200 * std::sin(angle))) << "sleep"
             << "0.008";
    }
    hand << "mouseup"
         << "1";
    std::vector<double> percents;
    for (int run = 0; run < runs; ++run) {
        // Measured from the first move the listener sees to the end of the drag, with the
        // event loop sleeping between events as it does in the program.
        QElapsedTimer wall;
        double cpuBefore = 0;
        motions = 0;
        QProcess mover;
        QEventLoop loop;
        QObject::connect(&mover, &QProcess::finished, &loop, &QEventLoop::quit);
        qm::KeyboardTap::Handlers start;
        start.motion = [&](const qm::TapPointerMotion&) {
            if (!wall.isValid()) {
                wall.start();
                cpuBefore = cpuSeconds();
            }
        };
        start.motionInterest = qm::KeyboardTap::MotionInterest::whileButtonHeld;
        auto starting = coordinator.platform().keyboardTap->subscribe(std::move(start));
        mover.start(QStringLiteral("xdotool"), hand);
        loop.exec();
        const double cpu = cpuSeconds() - cpuBefore;
        const double elapsed = wall.elapsed() / 1000.0;
        starting.reset();
        percents.push_back(100.0 * cpu / elapsed);
        std::printf("drag %d: %.1f s, %d pointer events (%.0f a second), shelf %s, %.2f %% of a core\n", run + 1,
                    elapsed, motions, motions / elapsed,
                    runtime.panelController().isVisible() ? "opened" : "not opened", percents.back());
    }
    std::sort(percents.begin(), percents.end());
    std::printf("file shelf drag listening: budget: <= %.1f %% of a core, median of %d drags: %.2f %%\n", budgetPercent,
                runs, percents[percents.size() / 2]);
    counting.reset();
    coordinator.shutdownAllModules();
    return 0;
}
