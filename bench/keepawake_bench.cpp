// Keep awake's cost while it runs, in the real runtime on the in-memory desktop: over a
// measured window (60 s unless given as the first argument) with keep awake off, on
// indefinitely, and counting down, the module's wake-ups (its countdown ticks), the
// process's context switches and CPU time. Budgets: counting down <= 0.1 % of one core
// and about one wake-up a second; off or indefinite, no wake-ups from the module.
#include "app/App/AppCoordinator.hpp"
#include "app/Modules/KeepAwake/KeepAwakeModuleRuntime.hpp"
#include "bench/DesktopBench.hpp"
#include "platform/fake/FakeFileDialogs.hpp"
#include "platform/fake/FakePlatform.hpp"
#include "tests/support/ProgramDependencies.hpp"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <ctime>
#include <vector>

using namespace qm;

namespace {

constexpr double cpuBudgetPercent = 0.1;

double processCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

long contextSwitches()
{
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    long total = 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.contains("ctxt_switches"))
            total += line.split(':').value(1).trimmed().toLong();
    return total;
}

struct Window {
    int ticks = 0;
    long switches = 0;
    double cpuPercent = 0;
};

void runEventLoop(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs the event loop for `seconds`, in slices of ten seconds; one figure per slice.
std::vector<Window> measure(KeepAwakeModuleRuntime& runtime, int seconds)
{
    int ticks = 0;
    const auto counter =
        QObject::connect(&runtime, &KeepAwakeModuleRuntime::remainingPresetSecondsChanged, [&ticks] { ++ticks; });
    std::vector<Window> windows;
    for (int done = 0; done < seconds; done += 10) {
        const int slice = std::min(10, seconds - done);
        ticks = 0;
        const long switches = contextSwitches();
        const double cpu = processCpuSeconds();
        runEventLoop(slice * 1000);
        windows.push_back({ticks, contextSwitches() - switches, (processCpuSeconds() - cpu) / slice * 100});
    }
    QObject::disconnect(counter);
    return windows;
}

void report(const char* what, const std::vector<Window>& windows, int seconds, const char* budget)
{
    int ticks = 0;
    long switches = 0;
    std::vector<double> cpu;
    for (const Window& w : windows) {
        ticks += w.ticks;
        switches += w.switches;
        cpu.push_back(w.cpuPercent);
    }
    std::printf("%-22s module wake-ups %3d in %d s (%.2f/s), process context switches %ld, CPU median of 10-s "
                "slices %.4f %% of one core; budget: %s\n",
                what, ticks, seconds, static_cast<double>(ticks) / seconds, switches, bench::median(cpu), budget);
}

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(home.path()));
    QApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(10, std::atoi(argv[1])) : 60;

    qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath(QStringLiteral("data"))));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral("config"))));
    AppCoordinator coordinator(test::programDependencies(home.filePath(QStringLiteral("data/Quillmoor")),
                                                         {.fileDialogs = std::make_unique<FakeFileDialogs>(),
                                                          .platform = makeFakePlatform().services,
                                                          .systemLanguages = true}));
    coordinator.startEnabledModules();
    auto& runtime = dynamic_cast<KeepAwakeModuleRuntime&>(coordinator.runtime(ModuleID::keepawake));

    report("off", measure(runtime, seconds), seconds, "no wake-ups from the module");
    // Each activation's toast has faded before the measurement starts.
    runtime.activate(KeepAwakePreset::indefinite);
    runEventLoop(3000);
    report("indefinite", measure(runtime, seconds), seconds, "no wake-ups from the module");
    runtime.activate(KeepAwakePreset::hour4);
    runEventLoop(3000);
    const std::vector<Window> counting = measure(runtime, seconds);
    report("counting down (4 h)", counting, seconds, "about 1 wake-up/s, <= 0.1 % of one core");
    std::vector<double> cpu;
    for (const Window& w : counting)
        cpu.push_back(w.cpuPercent);
    std::printf("counting down: %.4f %% of one core (median), budget <= %.1f %%: %s\n", bench::median(cpu),
                cpuBudgetPercent, bench::median(cpu) <= cpuBudgetPercent ? "met" : "MISSED");
    runtime.deactivate(false);
    coordinator.shutdownAllModules();
    return 0;
}
