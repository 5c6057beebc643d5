// The window switcher on the test desktop (1920 × 1200), with windows of another
// process. Prints medians and budgets:
//  - Alt+Tab to the panel painted with icons, 30 windows: budget 50 ms, the first one
//    since start included;
//  - listing 50 clients (one pipelined round of requests), against one round trip per
//    window for contrast;
//  - twenty 1920 × 1080 thumbnails read, scaled and shown: budget 300 ms, with the
//    longest stretch the UI thread was busy meanwhile: budget 16 ms;
//  - CPU used in two idle seconds with the module running and the switcher closed;
//  - Alt+Tab over 1,000 windows, from the keys entering the X server (XTest) to the panel
//    mapped and painted: budget 100 ms; the program's resident memory 5 s after the
//    switcher closed, every picture read before: budget within 20 MB of before it opened
//    (and, for information, while it showed and once those windows are gone); `--many`
//    runs only this one.

#include "DesktopBench.hpp"
#include "app/App/AppCoordinator.hpp"
#include "app/App/FloatingPanelController.hpp"
#include "app/App/QuillmoorFloatingPanel.hpp"
#include "app/Modules/AltTab/AltTabModuleRuntime.hpp"
#include "app/Modules/AltTab/AltTabSwitcherView.hpp"
#include "app/Modules/AltTab/AltTabThumbnailCapture.hpp"
#include "app/Modules/AltTab/AltTabWindowCard.hpp"
#include "platform/FreedMemory.hpp"
#include "platform/x11/X11WindowServer.hpp"
#include "tests/support/ProgramDependencies.hpp"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

// Xlib last: its macros clash with Qt names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

// The child: `count` windows of `width` × `height`, each with an icon, until killed.
int runWindows(int count, int width, int height)
{
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        return 2;
    }
    const long pid = getpid();
    std::vector<long> icon = {32, 32};
    icon.resize(2 + 32 * 32, 0xff3366aaL);
    for (int i = 0; i < count; ++i) {
        const Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, width, height, 0, 0,
                                             0x204060u + static_cast<unsigned>(i) * 0x050301u);
        const std::string title = "Bench window " + std::to_string(i + 1);
        XStoreName(d, w, title.c_str());
        XClassHint hint{const_cast<char*>("qmbench"), const_cast<char*>("QmBench")};
        XSetClassHint(d, w, &hint);
        XChangeProperty(d, w, XInternAtom(d, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&pid), 1);
        XChangeProperty(d, w, XInternAtom(d, "_NET_WM_ICON", False), XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(icon.data()), static_cast<int>(icon.size()));
        // Placed where created: a window manager looking for room for each of a thousand
        // windows would take minutes.
        XSizeHints* placed = XAllocSizeHints();
        placed->flags = USPosition;
        XSetWMNormalHints(d, w, placed);
        XFree(placed);
        XMapWindow(d, w);
    }
    XFlush(d);
    for (;;) {
        pause();
    }
}

// Runs the event loop, asleep between events, for `ms`.
void settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

template <typename F> bool runEventsUntil(F done, int timeoutMs = 20000) { return qm::bench::runEventsUntil(done, timeoutMs); }

// Windows of another process, ended with the object.
class Windows {
public:
    Windows(int count, QSize size)
    {
        process_.start(QCoreApplication::applicationFilePath(),
                       {QStringLiteral("--windows"), QString::number(count), QString::number(size.width()),
                        QString::number(size.height())});
        process_.waitForStarted();
    }
    ~Windows()
    {
        process_.kill();
        process_.waitForFinished();
    }

private:
    QProcess process_;
};

struct Rig {
    QTemporaryDir data;
    std::unique_ptr<qm::AppCoordinator> coordinator;

    Rig()
    {
        qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
        coordinator = std::make_unique<qm::AppCoordinator>(
            qm::test::programDependencies(data.filePath(QStringLiteral("Quillmoor"))));
        coordinator->startEnabledModules();
    }
    ~Rig() { coordinator->shutdownAllModules(); }
    qm::AltTabModuleRuntime& runtime()
    {
        return static_cast<qm::AltTabModuleRuntime&>(coordinator->runtime(qm::ModuleID::alttab));
    }
    qm::AltTabSwitcherView* view()
    {
        auto* panel = static_cast<qm::QuillmoorFloatingPanel*>(runtime().panelController()->panel());
        return panel ? qobject_cast<qm::AltTabSwitcherView*>(panel->contentWidget()) : nullptr;
    }
    int listed() { return static_cast<int>(runtime().windows().size()); }
    void close()
    {
        runtime().dismissSwitcher();
        runEventsUntil([&] { return !runtime().panelController()->panel()->isVisible(); });
    }
};

// Marks when a widget of the panel has been painted.
class PaintWatch final : public QObject {
public:
    QWidget* panel = nullptr;
    bool painted = false;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType() && qobject_cast<qm::AltTabWindowCard*>(watched)
            && static_cast<QWidget*>(watched)->window() == panel) {
            painted = true;
        }
        return false;
    }
};

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void switcherOpening(Rig& rig)
{
    Windows windows(30, QSize(640, 400));
    rig.runtime().setShowLiveThumbnails(false); // icons only: this figure is the opening
    if (!runEventsUntil([&] {
            const auto list = rig.runtime().commandPaletteItems(QStringLiteral("bench window"));
            return list.size() >= 12;
        })) {
        std::printf("alttab: the bench windows did not appear\n");
        return;
    }
    settle(500); // let the window manager settle
    std::vector<double> samples;
    double first = 0;
    for (int i = 0; i < 15; ++i) {
        PaintWatch watch;
        qApp->installEventFilter(&watch);
        QElapsedTimer clock;
        clock.start();
        rig.runtime().hotkeyPressed();
        watch.panel = rig.runtime().panelController()->panel();
        runEventsUntil([&] { return watch.painted; });
        QCoreApplication::processEvents();
        const double ms = clock.nsecsElapsed() / 1e6;
        qApp->removeEventFilter(&watch);
        if (i == 0) {
            first = ms; // icons and desktop entries looked up for the first time
        } else {
            samples.push_back(ms);
        }
        if (rig.listed() != 30) {
            std::printf("alttab: listed %d windows, not 30\n", rig.listed());
        }
        rig.close();
    }
    std::printf("alttab: Alt+Tab to panel painted with icons, 30 windows: median %.1f ms, budget 50 ms; "
                "the first since start: %.1f ms, budget 50 ms\n",
                qm::bench::median(samples), first);
    rig.runtime().setShowLiveThumbnails(true);
}

void listing(Rig& rig)
{
    Windows windows(50, QSize(300, 200));
    qm::X11WindowServer server;
    runEventsUntil([&] { return server.clientWindowsFrontToBack().size() >= 50; });
    settle(500);
    std::vector<double> pipelined;
    std::vector<double> oneByOne;
    std::vector<double> enumerated;
    for (int i = 0; i < 30; ++i) {
        QElapsedTimer clock;
        clock.start();
        const auto snapshots = server.snapshots(server.clientWindowsFrontToBack());
        pipelined.push_back(clock.nsecsElapsed() / 1e6);
        clock.restart();
        for (qm::WindowID id : server.clientWindowsFrontToBack()) {
            (void)server.describe(id);
            (void)server.outerFrame(id);
        }
        oneByOne.push_back(clock.nsecsElapsed() / 1e6);
        clock.restart();
        (void)rig.runtime().commandPaletteItems(QStringLiteral("bench"));
        enumerated.push_back(clock.nsecsElapsed() / 1e6);
    }
    std::printf("alttab: 50 clients described with frames in one pipelined round: median %.2f ms "
                "(one round trip each: %.2f ms); palette listing: %.2f ms\n",
                qm::bench::median(pipelined), qm::bench::median(oneByOne), qm::bench::median(enumerated));
}

void thumbnails(Rig& rig)
{
    Windows windows(20, QSize(1920, 1080));
    runEventsUntil([&] {
        const auto list = rig.runtime().commandPaletteItems(QStringLiteral("bench window"));
        return list.size() >= 12;
    });
    settle(1000);
    std::vector<double> samples;
    std::vector<double> stalls;
    std::vector<double> busy;
    for (int i = 0; i < 7; ++i) {
        rig.runtime().openSwitcher(true);
        if (rig.listed() != 20) {
            std::printf("alttab: listed %d windows, not 20\n", rig.listed());
        }
        // Time from the start of the reads to every picture stored and its card repainted.
        QElapsedTimer clock;
        clock.start();
        QElapsedTimer tick;
        tick.start();
        double longest = 0;
        double longestBusy = 0;
        double lastCpu = qm::bench::threadCpuMs();
        QTimer probe;
        probe.setInterval(1);
        QObject::connect(&probe, &QTimer::timeout, [&] {
            // Wall time between ticks counts waiting for a core on a loaded machine too;
            // the UI thread's own CPU time between ticks is what it spent busy.
            longest = std::max(longest, tick.nsecsElapsed() / 1e6);
            tick.restart();
            const double cpu = qm::bench::threadCpuMs();
            longestBusy = std::max(longestBusy, cpu - lastCpu);
            lastCpu = cpu;
        });
        probe.start();
        qm::AltTabThumbnailCapture* capture = rig.runtime().thumbnailCapture();
        runEventsUntil([&] { return !capture || capture->isFinished(); });
        QCoreApplication::processEvents();
        samples.push_back(clock.nsecsElapsed() / 1e6);
        stalls.push_back(longest);
        busy.push_back(longestBusy);
        int pictures = 0;
        for (const auto& e : rig.runtime().windows()) {
            pictures += e->thumbnail().isNull() ? 0 : 1;
        }
        if (pictures != 20) {
            std::printf("alttab: %d pictures, not 20\n", pictures);
        }
        rig.close();
    }
    std::printf("alttab: twenty 1920x1080 thumbnails read, scaled and shown: median %.1f ms, budget 300 ms; "
                "longest UI-thread stretch meanwhile: median %.1f ms busy (%.1f ms wall, with waits for a core), "
                "budget 16 ms\n",
                qm::bench::median(samples), qm::bench::median(busy), qm::bench::median(stalls));
}

// Alt+Tab over a thousand windows as the user presses it, measured until the panel is
// mapped and painted; then the memory the switcher leaves behind once closed.
void manyWindows(Rig& rig)
{
    constexpr int count = 1000;
    constexpr double showBudgetMs = 100;
    constexpr double keptBudgetMiB = 20;
    qm::X11WindowServer server;
    Display* keys = XOpenDisplay(nullptr);
    const KeyCode alt = XKeysymToKeycode(keys, XK_Alt_L);
    const KeyCode tab = XKeysymToKeycode(keys, XK_Tab);
    const KeyCode escape = XKeysymToKeycode(keys, XK_Escape);
    const auto press = [&](std::initializer_list<std::pair<KeyCode, bool>> events) {
        for (const auto& [code, down] : events) {
            XTestFakeKeyEvent(keys, code, down ? True : False, CurrentTime);
        }
        XFlush(keys);
    };
    std::vector<double> shown;
    std::vector<double> kept;
    std::vector<double> open;
    double before = 0;
    double gone = 0;
    {
        Windows windows(count, QSize(320, 200));
        if (!runEventsUntil([&] { return server.clientWindowsFrontToBack().size() >= count; }, 120000)) {
            std::printf("alttab: the %d bench windows did not appear\n", count);
            XCloseDisplay(keys);
            return;
        }
        settle(3000); // the window manager and our watch of the active window settle
        before = qm::bench::residentMiB();
        for (int i = 0; i < 5; ++i) {
            QWidget* panel = rig.runtime().panelController()->panel();
            PaintWatch watch;
            watch.panel = panel;
            qApp->installEventFilter(&watch);
            QElapsedTimer clock;
            clock.start();
            press({{alt, true}, {tab, true}, {tab, false}});
            const bool painted = runEventsUntil(
                [&] { return watch.painted && panel->windowHandle() && panel->windowHandle()->isExposed(); });
            shown.push_back(clock.nsecsElapsed() / 1e6);
            qApp->removeEventFilter(&watch);
            // The rest are listed while it shows, then their pictures read: the most it holds.
            runEventsUntil([&] { return rig.runtime().isListed(); });
            if (!painted || rig.listed() != count) {
                std::printf("alttab: the switcher did not show %d windows (%d listed)\n", count, rig.listed());
            }
            qm::AltTabThumbnailCapture* capture = rig.runtime().thumbnailCapture();
            runEventsUntil([&] { return !capture || capture->isFinished(); }, 120000);
            open.push_back(qm::bench::residentMiB() - before);
            press({{escape, true}, {escape, false}, {alt, false}});
            runEventsUntil([&] { return !panel->isVisible(); });
            settle(5000);
            kept.push_back(qm::bench::residentMiB() - before);
        }
    }
    settle(5000);
    gone = qm::bench::residentMiB() - before;
    XCloseDisplay(keys);
    const double shownMs = qm::bench::median(shown);
    const double keptMiB = qm::bench::median(kept);
    std::printf("alttab: Alt+Tab over %d windows to the panel mapped and painted: budget: median <= %.0f ms, "
                "median: %.1f ms %s\n",
                count, showBudgetMs, shownMs, shownMs <= showBudgetMs ? "(within budget)" : "(OVER BUDGET)");
    std::printf("alttab: memory 5 s after the switcher over %d windows closed: budget: <= %.0f MiB above before, "
                "median: %+.1f MiB %s (%.1f MiB at rest before; %+.1f MiB while it showed every picture; "
                "%+.1f MiB once those windows are gone)\n",
                count, keptBudgetMiB, keptMiB, keptMiB <= keptBudgetMiB ? "(within budget)" : "(OVER BUDGET)", before,
                qm::bench::median(open), gone);
}

void idle(Rig& rig)
{
    settle(4000); // past the release of the read buffers
    const double before = cpuSeconds();
    settle(2000);
    std::printf("alttab: CPU in 2 s idle with the switcher closed: %.1f ms (budget: nothing runs)\n",
                (cpuSeconds() - before) * 1000);
    (void)rig;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 5 && std::strcmp(argv[1], "--windows") == 0) {
        return runWindows(std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]));
    }
    if (!std::getenv("DISPLAY") || !*std::getenv("DISPLAY")) {
        setenv("QM_DESKTOP_SIZE", "1920x1200", 1);
    }
    qm::bench::ensureDesktop(argc, argv, __FILE__);
    // As the program sets the allocator.
    qm::FreedMemory::handBackLargeBlocksWhenFreed();
    QApplication app(argc, argv);
    Rig rig;
    const bool onlyMany = argc > 1 && std::strcmp(argv[1], "--many") == 0;
    if (!onlyMany) {
        switcherOpening(rig);
        listing(rig);
        thumbnails(rig);
        idle(rig);
    }
    manyWindows(rig);
    return 0;
}
