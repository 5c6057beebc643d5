// Start of the whole program, on the test desktop (run it through
// scripts/with-test-desktop.sh; bench/startup.sh does); each iteration starts the program
// on XDG folders of its own and ends it with SIGTERM:
//   - to its tray icon embedded in the tray host (empty folders). Budget: 150 ms (median).
//   - to its hot keys held, on empty folders and beside a 65 MB Quillmoor.conf, with the
//     peak and the kept resident memory. Budget: a large settings file, set aside unread,
//     holds the hot keys up no more than 100 ms, and the peak stays within 60 MB.
//   - the reads of an undecodable 48 MB quick_notes.json by one start. Budget: one.
#include "tests/support/FileReads.hpp"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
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

int lastXError = 0;

// Whether another client holds Ctrl+Alt+R (the recorder's key) on the root: the program's
// hot keys are in place.
bool hotKeysHeld(Display* display)
{
    const KeyCode code = XKeysymToKeycode(display, XK_r);
    const Window root = DefaultRootWindow(display);
    XSync(display, False);
    lastXError = 0;
    auto* previous = XSetErrorHandler([](Display*, XErrorEvent* e) {
        lastXError = e->error_code;
        return 0;
    });
    XGrabKey(display, code, ControlMask | Mod1Mask, root, False, GrabModeAsync, GrabModeAsync);
    XSync(display, False);
    const bool held = lastXError == BadAccess;
    if (!held)
        XUngrabKey(display, code, ControlMask | Mod1Mask, root);
    XSync(display, False);
    XSetErrorHandler(previous);
    return held;
}

// A figure of /proc/<pid>/status, in MB.
double statusMegabytes(pid_t pid, const char* field)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qsizetype(std::strlen(field))).trimmed().split(' ').value(0).toDouble() / 1024;
    return 0;
}

void writeBytes(const QString& path, const QByteArray& head, qint64 size, char fill, const QByteArray& tail)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(head);
    const QByteArray chunk(1 << 20, fill);
    for (qint64 left = size - head.size() - tail.size(); left > 0; left -= chunk.size())
        file.write(chunk.constData(), std::min<qint64>(left, chunk.size()));
    file.write(tail);
}

// A settings file of `megabytes` MB: the welcome seen, then lines of other keys.
void writeLargeSettings(const QString& config, int megabytes)
{
    QByteArray text = "[General]\ncom.quillmoor.onboarding.completed.v1=true\n";
    text.reserve(qsizetype(megabytes) << 20);
    for (int n = 0; text.size() < (qsizetype(megabytes) << 20); ++n)
        text += "padding" + QByteArray::number(n) + '=' + QByteArray(60, 'x') + '\n';
    writeBytes(config + "/Quillmoor/Quillmoor.conf", text, text.size(), ' ', {});
}

// The time from exec to the hot keys held, on folders holding a settings file of
// `settingsMB` MB (0: none). Counters: the peak resident memory by then, and what stays
// resident two seconds on.
void BM_StartToHotKeys(benchmark::State& state)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        state.SkipWithError("no X display: run under scripts/with-test-desktop.sh");
        return;
    }
    const int settingsMB = static_cast<int>(state.range(0));
    std::vector<double> peaks;
    std::vector<double> kept;
    for (auto _ : state) {
        // The probe holds the key for a moment each time it looks: should the program try
        // to take it just then, it is refused it, and that start is made again.
        bool held = false;
        double seconds = 0;
        for (int attempt = 0; attempt < 3 && !held; ++attempt) {
            QTemporaryDir dir;
            if (settingsMB > 0)
                writeLargeSettings(dir.path() + "/config", settingsMB);
            const auto begin = std::chrono::steady_clock::now();
            const pid_t pid = start(dir.path());
            while (!(held = hotKeysHeld(display))
                   && std::chrono::steady_clock::now() - begin < std::chrono::seconds(20))
                usleep(20 * 1000);
            seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
            if (held) {
                peaks.push_back(statusMegabytes(pid, "VmHWM:"));
                usleep(2000 * 1000);
                kept.push_back(statusMegabytes(pid, "VmRSS:"));
            }
            stop(pid);
        }
        if (!held) {
            state.SkipWithError("the hot keys were never held");
            break;
        }
        state.SetIterationTime(seconds);
    }
    std::sort(peaks.begin(), peaks.end());
    std::sort(kept.begin(), kept.end());
    state.counters["peak_MB"] = peaks.empty() ? 0 : peaks[peaks.size() / 2];
    state.counters["budget_peak_MB"] = 60;
    state.counters["kept_MB"] = kept.empty() ? 0 : kept[kept.size() / 2];
    XCloseDisplay(display);
}
BENCHMARK(BM_StartToHotKeys)
    ->ArgName("settingsMB")
    ->Arg(0)
    ->Arg(65)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// How many times a start reads an undecodable 48 MB quick_notes.json in its first five
// seconds (every opening that reads counts once, whoever opens it: inotify).
void BM_ReadsOfAnUndecodableDataFile(benchmark::State& state)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        state.SkipWithError("no X display: run under scripts/with-test-desktop.sh");
        return;
    }
    std::vector<double> counts;
    for (auto _ : state) {
        QTemporaryDir dir;
        const QString notes = dir.path() + "/data/Quillmoor/quick_notes.json";
        // JSON throughout, but "items" is no list.
        writeBytes(notes, R"({"items":")", (48 << 20) - 1024, 'x', R"("})");
        qm::test::FileReads reads(notes);
        const auto begin = std::chrono::steady_clock::now();
        const pid_t pid = start(dir.path());
        while (!hotKeysHeld(display) && std::chrono::steady_clock::now() - begin < std::chrono::seconds(20))
            usleep(2000);
        usleep(5000 * 1000);
        stop(pid);
        counts.push_back(reads.taken());
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());
    }
    std::sort(counts.begin(), counts.end());
    state.counters["reads"] = counts.empty() ? 0 : counts[counts.size() / 2];
    state.counters["budget_reads"] = 1;
    XCloseDisplay(display);
}
BENCHMARK(BM_ReadsOfAnUndecodableDataFile)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("budget: start to tray icon <= 150 ms (median of the repetitions above)\n");
    std::printf("budget: start to hot keys beside a 65 MB settings file <= on empty folders + 100 ms, peak <= 60 MB\n");
    std::printf("budget: reads of an undecodable data file by one start: 1\n");
    return 0;
}
