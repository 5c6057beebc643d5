// The window switcher on the test desktop (1920 × 1200), with windows of another
// process. Prints medians and budgets:
//  - Alt+Tab to the panel painted with icons, 30 windows: budget 50 ms, the first one
//    since start included;
//  - listing 50 clients (one pipelined round of requests), against one round trip per
//    window for contrast;
//  - the thumbnails an opening over twenty 1920 × 1080 windows reads (those of the cards
//    in view and of a screenful after them, sixteen) read, scaled and shown: budget
//    300 ms, with the longest stretch the UI thread was busy meanwhile: budget 16 ms;
//  - CPU used in two idle seconds with the module running and the switcher closed;
//  - Alt+Tab over 1,000 windows, from the keys entering the X server (XTest) to the panel
//    mapped and painted: budget 100 ms; the memory the open switcher holds once the
//    pictures around its cards are read: budget within 20 MB of what it holds over one
//    screenful of windows (eight, as many as two lines of cards show); the CPU of an
//    opening, from the keys to every window listed and those pictures read: budget the
//    same opening without pictures (listing and drawing a thousand windows) plus three
//    openings over a screenful, for the pictures read are the cards in view and a
//    screenful after and before them; the program's resident memory 5 s after the
//    switcher closed: budget within 20 MB of before it opened (and, for information, once
//    those windows are gone); `--many` runs only this one;
//  - 1,000 windows opening, then closing, each new one made active by the window manager:
//    the CPU the program spends in the 2 s after they are gone: budget 5 ms a second (the
//    last change read once, then nothing runs), and for information the CPU meanwhile;
//    `--burst` runs only this one.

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
#include <optional>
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
        runEventsUntil([&] { return !capture || capture->isIdle(); });
        QCoreApplication::processEvents();
        samples.push_back(clock.nsecsElapsed() / 1e6);
        stalls.push_back(longest);
        busy.push_back(longestBusy);
        // Two lines of four in view, and a screenful after them.
        constexpr int wanted = 16;
        int pictures = 0;
        for (qsizetype k = 0; k < rig.runtime().windows().size(); ++k) {
            const bool pictured = !rig.runtime().windows()[k]->thumbnail().isNull();
            pictures += pictured ? 1 : 0;
            if (pictured != (k < wanted)) {
                std::printf("alttab: the picture of window %lld %s\n", static_cast<long long>(k),
                            pictured ? "read, not wanted" : "not read");
            }
        }
        rig.close();
        if (i == 0) {
            std::printf("alttab: %d pictures of 20 windows read at the opening\n", pictures);
        }
    }
    std::printf("alttab: the 1920x1080 thumbnails an opening over 20 windows reads, read, scaled and shown: "
                "median %.1f ms, budget 300 ms; longest UI-thread stretch meanwhile: median %.1f ms busy (%.1f ms "
                "wall, with waits for a core), budget 16 ms\n",
                qm::bench::median(samples), qm::bench::median(busy), qm::bench::median(stalls));
}

// Alt+Tab as the user presses it, through the X server (XTest).
class AltTabKeys {
public:
    AltTabKeys() : display_(XOpenDisplay(nullptr))
    {
        alt_ = XKeysymToKeycode(display_, XK_Alt_L);
        tab_ = XKeysymToKeycode(display_, XK_Tab);
        escape_ = XKeysymToKeycode(display_, XK_Escape);
    }
    ~AltTabKeys() { XCloseDisplay(display_); }
    AltTabKeys(const AltTabKeys&) = delete;
    AltTabKeys& operator=(const AltTabKeys&) = delete;
    void open() { send({{alt_, true}, {tab_, true}, {tab_, false}}); }
    void cancel() { send({{escape_, true}, {escape_, false}, {alt_, false}}); }

private:
    void send(std::initializer_list<std::pair<KeyCode, bool>> events)
    {
        for (const auto& [code, down] : events) {
            XTestFakeKeyEvent(display_, code, down ? True : False, CurrentTime);
        }
        XFlush(display_);
    }
    Display* display_;
    KeyCode alt_ = 0;
    KeyCode tab_ = 0;
    KeyCode escape_ = 0;
};

// One opening of the switcher, measured.
struct Opening {
    double shownMs = 0;  // from the keys to the panel mapped and painted
    double cpuMs = 0;    // the process's CPU from the keys to every window listed and the pictures wanted read
    double openMiB = 0;  // resident memory then, above `before`
    double keptMiB = 0;  // resident memory 5 s after it closed, above `before`
    bool complete = false;
};

Opening openSwitcher(Rig& rig, AltTabKeys& keys, int count, double before)
{
    Opening o;
    QWidget* panel = rig.runtime().panelController()->panel();
    PaintWatch watch;
    watch.panel = panel;
    qApp->installEventFilter(&watch);
    const double cpu = cpuSeconds();
    QElapsedTimer clock;
    clock.start();
    keys.open();
    const bool painted =
        runEventsUntil([&] { return watch.painted && panel->windowHandle() && panel->windowHandle()->isExposed(); });
    o.shownMs = clock.nsecsElapsed() / 1e6;
    qApp->removeEventFilter(&watch);
    // The rest are listed while it shows, and the pictures around the cards in view read.
    runEventsUntil([&] { return rig.runtime().isListed(); }, 120000);
    qm::AltTabThumbnailCapture* capture = rig.runtime().thumbnailCapture();
    runEventsUntil([&] { return !capture || capture->isIdle(); }, 120000);
    o.cpuMs = (cpuSeconds() - cpu) * 1000;
    o.openMiB = qm::bench::residentMiB() - before;
    o.complete = painted && rig.listed() == count;
    if (!o.complete) {
        std::printf("alttab: the switcher did not show %d windows (%d listed)\n", count, rig.listed());
    }
    keys.cancel();
    runEventsUntil([&] { return !panel->isVisible(); });
    settle(5000);
    o.keptMiB = qm::bench::residentMiB() - before;
    return o;
}

template <typename F> double medianOf(const std::vector<Opening>& openings, F figure)
{
    std::vector<double> values;
    for (const Opening& o : openings) {
        values.push_back(figure(o));
    }
    return qm::bench::median(values);
}

const char* verdict(bool within) { return within ? "(within budget)" : "(OVER BUDGET)"; }

// Alt+Tab over a thousand windows as the user presses it, measured until the panel is
// mapped and painted; the memory it holds open and the CPU of an opening, against one
// screenful of windows; then the memory the switcher leaves behind once closed.
void manyWindows(Rig& rig)
{
    constexpr int count = 1000;
    constexpr int screenful = 8;
    constexpr double showBudgetMs = 100;
    constexpr double heldBeyondScreenfulMiB = 20;
    constexpr double keptBudgetMiB = 20;
    constexpr int openings = 5;
    const QSize windowSize(320, 200);
    qm::X11WindowServer server;
    AltTabKeys keys;
    const auto appear = [&](int n) {
        if (!runEventsUntil([&] { return rig.runtime().commandPaletteItems(QStringLiteral("bench window")).size()
                                             >= std::min(n, 12)
                                      && static_cast<int>(server.clientWindowsFrontToBack().size()) >= n; },
                            120000)) {
            std::printf("alttab: the %d bench windows did not appear\n", n);
            return false;
        }
        settle(3000); // the window manager and our watch of the active window settle
        return true;
    };
    std::vector<Opening> few;
    {
        Windows windows(screenful, windowSize);
        if (!appear(screenful)) {
            return;
        }
        const double before = qm::bench::residentMiB();
        for (int i = 0; i < openings; ++i) {
            few.push_back(openSwitcher(rig, keys, screenful, before));
        }
    }
    std::vector<Opening> many;
    std::vector<Opening> withoutPictures;
    double before = 0;
    double gone = 0;
    {
        Windows windows(count, windowSize);
        if (!appear(count)) {
            return;
        }
        before = qm::bench::residentMiB();
        for (int i = 0; i < openings; ++i) {
            many.push_back(openSwitcher(rig, keys, count, before));
        }
        // What listing and drawing the thousand windows cost without a picture.
        rig.runtime().setShowLiveThumbnails(false);
        for (int i = 0; i < openings; ++i) {
            withoutPictures.push_back(openSwitcher(rig, keys, count, qm::bench::residentMiB()));
        }
        rig.runtime().setShowLiveThumbnails(true);
    }
    settle(5000);
    gone = qm::bench::residentMiB() - before;
    const auto shown = [](const Opening& o) { return o.shownMs; };
    const auto cpu = [](const Opening& o) { return o.cpuMs; };
    const auto open = [](const Opening& o) { return o.openMiB; };
    const auto kept = [](const Opening& o) { return o.keptMiB; };
    const double shownMs = medianOf(many, shown);
    const double heldMiB = medianOf(many, open);
    const double heldBudgetMiB = medianOf(few, open) + heldBeyondScreenfulMiB;
    const double cpuMs = medianOf(many, cpu);
    const double cpuBudgetMs = medianOf(withoutPictures, cpu) + 3 * medianOf(few, cpu);
    const double keptMiB = medianOf(many, kept);
    std::printf("alttab: Alt+Tab over %d windows to the panel mapped and painted: budget: median <= %.0f ms, "
                "median: %.1f ms %s\n",
                count, showBudgetMs, shownMs, verdict(shownMs <= showBudgetMs));
    std::printf("alttab: memory the switcher holds open over %d windows, the pictures around its cards read: "
                "budget: <= %.1f MiB (%.1f MiB over %d windows, plus %.0f), median: %+.1f MiB %s\n",
                count, heldBudgetMiB, medianOf(few, open), screenful, heldBeyondScreenfulMiB, heldMiB,
                verdict(heldMiB <= heldBudgetMiB));
    std::printf("alttab: CPU of an opening over %d windows, to every window listed and the pictures around its cards "
                "read: budget: <= %.0f ms (%.0f ms without pictures, plus three openings over %d windows at %.0f ms), "
                "median: %.0f ms %s\n",
                count, cpuBudgetMs, medianOf(withoutPictures, cpu), screenful, medianOf(few, cpu), cpuMs,
                verdict(cpuMs <= cpuBudgetMs));
    std::printf("alttab: memory 5 s after the switcher over %d windows closed: budget: <= %.0f MiB above before, "
                "median: %+.1f MiB %s (%.1f MiB at rest before; %+.1f MiB once those windows are gone)\n",
                count, keptBudgetMiB, keptMiB, verdict(keptMiB <= keptBudgetMiB), before, gone);
}

// Runs the event loop until `done` holds for the count of managed windows, asking the
// server every 50 ms only: the turns of the loop are the program's own.
template <typename F> bool waitForClients(qm::X11WindowServer& server, F done)
{
    QEventLoop loop;
    bool reached = false;
    QTimer check;
    check.setInterval(50);
    QObject::connect(&check, &QTimer::timeout, [&] {
        if (done(server.clientWindows().size())) {
            reached = true;
            loop.quit();
        }
    });
    QTimer::singleShot(120000, &loop, &QEventLoop::quit);
    check.start();
    loop.exec();
    return reached;
}

// A thousand windows open, each made active as it maps, then all close at once: the
// switcher's use order and the window features' target follow the active window, and once
// the burst is over the program is at rest.
void windowBurst(Rig& rig)
{
    constexpr int count = 1000;
    constexpr double restBudgetMsPerSecond = 5;
    constexpr int restMs = 2000;
    qm::X11WindowServer server;
    std::vector<double> during;
    std::vector<double> after;
    const qsizetype others = server.clientWindows().size(); // the desktop's own
    int notices = 0;
    QObject::connect(rig.coordinator->platform().windowServer.get(), &qm::WindowServer::activeWindowChanged,
                     [&notices] { ++notices; });
    for (int round = 0; round < 3; ++round) {
        const double start = cpuSeconds();
        std::optional<Windows> windows;
        windows.emplace(count, QSize(120, 80));
        if (!waitForClients(server, [&](qsizetype n) { return n >= others + count; })) {
            std::printf("alttab: the %d bench windows did not appear\n", count);
            return;
        }
        windows.reset(); // its connection closes: every window goes
        if (!waitForClients(server, [&](qsizetype n) { return n <= others; })) {
            std::printf("alttab: the %d bench windows did not go\n", count);
            return;
        }
        during.push_back((cpuSeconds() - start) * 1000);
        const double rest = cpuSeconds();
        settle(restMs);
        after.push_back((cpuSeconds() - rest) * 1000 / (restMs / 1000.0));
    }
    const double restCpu = qm::bench::median(after);
    std::printf("alttab: CPU after %d windows opened and closed, once they are gone: budget: <= %.0f ms a second, "
                "median: %.1f ms a second %s (%.0f ms while they opened and closed; the active window's "
                "changes told %.0f times a round)\n",
                count, restBudgetMsPerSecond, restCpu,
                restCpu <= restBudgetMsPerSecond ? "(within budget)" : "(OVER BUDGET)", qm::bench::median(during),
                notices / 3.0);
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
    if (argc > 1 && std::strcmp(argv[1], "--burst") == 0) {
        windowBurst(rig);
        return 0;
    }
    const bool onlyMany = argc > 1 && std::strcmp(argv[1], "--many") == 0;
    if (!onlyMany) {
        switcherOpening(rig);
        listing(rig);
        thumbnails(rig);
        idle(rig);
        windowBurst(rig);
    }
    manyWindows(rig);
    return 0;
}
