// Start of the whole program to its tray icon embedded in the tray host, on the test
// desktop (run it through scripts/with-test-desktop.sh; bench/startup.sh does). Each
// iteration starts the program on empty XDG folders, waits for the X server to report
// its window reparented into tint2, then ends it with SIGTERM. Budget: 150 ms (median).
#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::string program()
{
    if (const char* given = std::getenv("QM_PROGRAM"))
        return given;
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../main/quillmoor")).toStdString();
}

bool isTint2(Display* display, Window window)
{
    XClassHint hint{};
    if (!XGetClassHint(display, window, &hint))
        return false;
    const bool yes = hint.res_class && std::string(hint.res_class).find("int2") != std::string::npos;
    XFree(hint.res_name);
    XFree(hint.res_class);
    return yes;
}

// True when `window` now lies inside a tint2 window.
bool insideTint2(Display* display, Window window)
{
    for (Window current = window;;) {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(display, current, &root, &parent, &children, &count))
            return false;
        if (children)
            XFree(children);
        if (parent == 0 || parent == root)
            return false;
        if (isTint2(display, parent))
            return true;
        current = parent;
    }
}

pid_t start(const QString& home)
{
    for (const char* dir : {"data", "config", "home", "tmp"})
        QDir().mkpath(home + "/" + dir);
    const std::string path = program();
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("XDG_DATA_HOME", (home + "/data").toLocal8Bit().constData(), 1);
        setenv("XDG_CONFIG_HOME", (home + "/config").toLocal8Bit().constData(), 1);
        setenv("HOME", (home + "/home").toLocal8Bit().constData(), 1);
        setenv("TMPDIR", (home + "/tmp").toLocal8Bit().constData(), 1);
        if (!freopen("/dev/null", "w", stderr)) {
            _exit(126);
        }
        execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

void stop(pid_t pid)
{
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
}

void BM_StartToTrayIcon(benchmark::State& state)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        state.SkipWithError("no X display: run under scripts/with-test-desktop.sh");
        return;
    }
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    const bool again = state.range(0) == 1; // a second start on the same folders
    for (auto _ : state) {
        QTemporaryDir dir;
        if (again) {
            const pid_t first = start(dir.path());
            usleep(1500 * 1000);
            stop(first);
        }
        XSync(display, True); // drop older events
        const auto begin = std::chrono::steady_clock::now();
        const pid_t pid = start(dir.path());
        bool shown = false;
        while (!shown && std::chrono::steady_clock::now() - begin < std::chrono::seconds(10)) {
            while (XPending(display)) {
                XEvent event;
                XNextEvent(display, &event);
                if (event.type == ReparentNotify && insideTint2(display, event.xreparent.window))
                    shown = true;
            }
            if (!shown)
                usleep(200);
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        stop(pid);
        if (!shown) {
            state.SkipWithError("the tray icon never appeared");
            break;
        }
        state.SetIterationTime(seconds);
        usleep(200 * 1000);
    }
    state.counters["budget_ms"] = 150;
    XCloseDisplay(display);
}
BENCHMARK(BM_StartToTrayIcon)
    ->ArgName("secondStart")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("budget: start to tray icon <= 150 ms (median of the repetitions above)\n");
    return 0;
}
