// The file shelf of the real program (build/main/quillmoor, or $QM_PROGRAM) holding 20,000
// files, as a file manager's Select All and drag gives them (a Qt drag source offering
// file:// URLs), on the private test desktop, driven as a user drives it and measured as
// the user feels it, from the release of the mouse button or the key:
//   - a drop of 1,000 more: Alt+Space pressed 50 ms after the release, until the command
//     palette is mapped (budget 100 ms)
//   - a drag of files all staged already, which the shelf refuses: the program's CPU from
//     the release until it is idle again (budget 20 ms: the drop answered, nothing more)
//   - reopening: Ctrl+Alt+S on the closed shelf until its window is mapped (budget 100 ms)
//   - SIGTERM sent 50 ms after the release of a drop of 1,000 more, until the program is
//     gone (budget 50 ms); beside it, the same with 8 staged, for what ending takes the
//     program whatever its shelf holds
//   - the program's resident memory with 20,000 staged beyond its memory with a screenful
//     (8 files) staged, after the same steps (budget 20 MB)
// Medians of several programs and rounds.

#include "bench/BenchFigures.hpp"
#include "bench/ProgramProcess.hpp"
#include "tests/e2e/fileshelf/ShelfTestClients.hpp"
#include "tests/support/TempDataHome.hpp"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

#include "bench/DesktopEvents.hpp"

#include <X11/keysym.h>

namespace {

constexpr int stagedCount = 20000;
constexpr int moreCount = 1000;
constexpr int screenfulCount = 8;
constexpr int runs = 3;
constexpr int roundsPerRun = 3;
constexpr double answerBudgetMs = 100;
constexpr double refusedCpuBudgetMs = 20;
constexpr double sigtermBudgetMs = 50;
constexpr double memoryBudgetMiB = 20;
const QSize shelfSize{340, 380};
const QSize paletteSize{620, 420};

// `count` empty files in a fresh folder.
QString folderOfFiles(const QString& folder, int count)
{
    QDir().mkpath(folder);
    for (int i = 0; i < count; ++i) {
        const QByteArray path =
            QFile::encodeName(folder + QStringLiteral("/document-%1.txt").arg(i, 5, 10, QLatin1Char('0')));
        const int fd = ::open(path.constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
        if (fd >= 0)
            ::close(fd);
    }
    return folder;
}

bool xdotool(const QStringList& arguments) { return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0; }

void pause(int ms) { ::usleep(static_cast<useconds_t>(ms) * 1000); }

// The program on the desktop, its shelf open at the right edge of the screen.
class ShelfSession {
public:
    ShelfSession() : display_(XOpenDisplay(nullptr))
    {
        XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
        XSync(display_, False);
    }
    ~ShelfSession() { XCloseDisplay(display_); }
    ShelfSession(const ShelfSession&) = delete;
    ShelfSession& operator=(const ShelfSession&) = delete;

    bool open()
    {
        // Started and settled: its shortcuts are held. (A probe that grabbed the key to
        // see would take it from a program that asked for it just then.)
        if (!settle())
            return false;
        discardEvents();
        qm::bench::pressKeys(display_, {XK_Control_L, XK_Alt_L, XK_s});
        shelf_ = qm::bench::windowEvent(display_, MapNotify, shelfSize);
        return shelf_.has_value() && qm::bench::idle(program_.pid());
    }

    // Presses on a drag source of `folder`'s files and takes them over the shelf, the
    // button still held: the release is the caller's. The hand moves on once the source's
    // drag has begun (it owns the drag's selection), as a hand waits for the drag image.
    bool dragOver(const QString& folder)
    {
        source_.emplace();
        source_->process.start(QCoreApplication::applicationFilePath(),
                               {QStringLiteral("--drag-source"), QStringLiteral("folder"), folder});
        const Atom selection = XInternAtom(display_, "XdndSelection", False);
        if (!xdotool({"search", "--sync", "--onlyvisible", "--name", "QmDragSource", "mousemove", "--window", "%1",
                      "130", "110", "mousedown", "1", "sleep", "0.2", "mousemove_relative", "12", "0"})
            || !qm::bench::runEventsUntil([&] { return XGetSelectionOwner(display_, selection) != 0; }, 20000))
            return false;
        const QPoint target = shelfCentre();
        QStringList hand;
        for (int i = 1; i <= 8; ++i) {
            hand << "mousemove" << QString::number(182 + (target.x() - 182) * i / 8)
                 << QString::number(190 + (target.y() - 190) * i / 8) << "sleep"
                 << "0.05";
        }
        for (int i = 0; i < 4; ++i) {
            hand << "sleep"
                 << "0.15"
                 << "mousemove" << QString::number(target.x() + (i % 2 == 0 ? 3 : 0)) << QString::number(target.y());
        }
        hand << "sleep"
             << "0.3";
        return xdotool(hand);
    }

    // Lets the button go; the clock starts there.
    QElapsedTimer release()
    {
        discardEvents();
        XTestFakeButtonEvent(display_, 1, False, CurrentTime);
        XSync(display_, False);
        QElapsedTimer clock;
        clock.start();
        return clock;
    }

    // Alt+Space 50 ms after the release, until the palette is mapped; closed again once
    // the program is idle (the palette holds the keyboard by then).
    std::optional<double> paletteAfter(const QElapsedTimer& released)
    {
        pause(50);
        qm::bench::pressKeys(display_, {XK_Alt_L, XK_space});
        if (!qm::bench::windowEvent(display_, MapNotify, paletteSize, 20000))
            return std::nullopt;
        const double ms = static_cast<double>(released.nsecsElapsed()) / 1e6;
        if (!settle())
            return std::nullopt;
        qm::bench::pressKeys(display_, {XK_Escape});
        if (!qm::bench::windowEvent(display_, UnmapNotify, paletteSize) || !settle())
            return std::nullopt;
        return ms;
    }

    // The program's CPU from the release until it is idle again.
    std::optional<double> cpuAfter(double cpuAtRelease)
    {
        if (!settle())
            return std::nullopt;
        return qm::bench::cpuMs(program_.pid()) - cpuAtRelease;
    }

    // Ctrl+Alt+S closes the shelf; once the program is idle, Ctrl+Alt+S again until the
    // shelf is mapped.
    std::optional<double> reopen()
    {
        discardEvents();
        qm::bench::pressKeys(display_, {XK_Control_L, XK_Alt_L, XK_s});
        if (!qm::bench::windowEvent(display_, UnmapNotify, shelfSize) || !settle())
            return std::nullopt;
        discardEvents();
        QElapsedTimer clock;
        clock.start();
        qm::bench::pressKeys(display_, {XK_Control_L, XK_Alt_L, XK_s});
        if (!qm::bench::windowEvent(display_, MapNotify, shelfSize))
            return std::nullopt;
        const double ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        return settle() ? std::optional<double>(ms) : std::nullopt;
    }

    // SIGTERM 50 ms after the release, until the program is gone.
    std::optional<double> sigtermAfterRelease()
    {
        release();
        pause(50);
        QElapsedTimer clock;
        clock.start();
        ::kill(static_cast<pid_t>(program_.pid()), SIGTERM);
        if (!program_.running.process.waitForFinished(10000))
            return std::nullopt;
        return static_cast<double>(clock.nsecsElapsed()) / 1e6;
    }

    // Resident memory once the shelf has been closed and opened again and all is idle.
    std::optional<double> residentMiB()
    {
        if (!reopen())
            return std::nullopt;
        return static_cast<double>(qm::bench::statusKb(program_.pid(), "VmRSS:")) / 1024.0;
    }

    // The drag's source lives on until the next drag: it hands the files over after the
    // release.
    bool settle() { return qm::bench::idle(program_.pid()); }
    double cpuNow() const { return qm::bench::cpuMs(program_.pid()); }

private:
    void discardEvents() { XSync(display_, True); }

    QPoint shelfCentre() const
    {
        Window child = 0;
        int x = 0;
        int y = 0;
        XTranslateCoordinates(display_, *shelf_, DefaultRootWindow(display_), shelfSize.width() / 2,
                              shelfSize.height() / 2, &x, &y, &child);
        return {x, y};
    }

    qm::bench::ProgramProcess program_{true};
    Display* display_;
    std::optional<Window> shelf_;
    std::optional<qm::bench::ChildProcess> source_;
};

// Says which step failed; false.
bool failed(const char* step)
{
    std::fprintf(stderr, "failed: %s\n", step);
    return false;
}

// One program holding 20,000 files through its rounds; false when a step failed.
bool measureLargeShelf(const QString& staged, const QStringList& more, std::vector<double>& residentMiB)
{
    ShelfSession session;
    if (!session.open())
        return failed("the shelf opens");
    if (!session.dragOver(staged))
        return failed("a drag over the shelf");
    session.release();
    if (!session.settle())
        return failed("the program idle after the drop of 20,000");
    const auto resident = session.residentMiB();
    if (!resident)
        return failed("the shelf closed and reopened");
    residentMiB.push_back(*resident);
    for (int round = 0; round < roundsPerRun; ++round) {
        const QString folder = more.at(round);
        if (!session.dragOver(folder))
            return failed("a drag over the shelf");
        const auto palette = session.paletteAfter(session.release());
        if (!palette)
            return failed("the palette after a drop");
        qm::bench::figures()["a drop of 1,000 onto 20,000: palette on Alt+Space after the release"].samplesMs.push_back(
            *palette);

        if (!session.dragOver(folder))
            return failed("a drag over the shelf");
        const double cpuAtRelease = session.cpuNow();
        session.release();
        const auto cpu = session.cpuAfter(cpuAtRelease);
        if (!cpu)
            return failed("the program idle after a refused drag");
        qm::bench::figures()["a refused drag over 20,000: the program's CPU after the release"].samplesMs.push_back(
            *cpu);

        const auto reopened = session.reopen();
        if (!reopened)
            return failed("the shelf reopened");
        qm::bench::figures()["reopening a shelf of 20,000 (Ctrl+Alt+S)"].samplesMs.push_back(*reopened);
    }
    if (!session.dragOver(more.at(roundsPerRun)))
        return failed("a drag over the shelf");
    const auto ended = session.sigtermAfterRelease();
    if (!ended)
        return failed("the program ended by SIGTERM");
    qm::bench::figures()["SIGTERM at a drop of 1,000 onto 20,000, until the program is gone"].samplesMs.push_back(
        *ended);
    return true;
}

// The same program holding a screenful: its memory, and its SIGTERM at a drop of 1,000
// (for comparison: what ending takes the program whatever the shelf holds).
std::optional<double> measureScreenful(const QString& screenful, const QString& more)
{
    ShelfSession session;
    if (!session.open() || !session.dragOver(screenful))
        return std::nullopt;
    session.release();
    const auto resident = session.settle() ? session.residentMiB() : std::nullopt;
    if (!resident || !session.dragOver(more))
        return std::nullopt;
    const auto ended = session.sigtermAfterRelease();
    if (!ended)
        return std::nullopt;
    qm::bench::figures()["SIGTERM at a drop of 1,000 onto 8 (for comparison)"].samplesMs.push_back(*ended);
    return resident;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 3 && (std::strcmp(argv[1], "--drag-source") == 0 || std::strcmp(argv[1], "--drop-target") == 0))
        return qm::e2e::runShelfClient(argc, argv);
    qm::bench::ensureDesktop(argc, argv, __FILE__);
    QApplication app(argc, argv);
    qm::test::TempDataHome files;
    const QString staged = folderOfFiles(files.path(QStringLiteral("staged")), stagedCount);
    const QString screenful = folderOfFiles(files.path(QStringLiteral("screenful")), screenfulCount);

    qm::bench::figures()["a drop of 1,000 onto 20,000: palette on Alt+Space after the release"].budgetMs =
        answerBudgetMs;
    qm::bench::figures()["a refused drag over 20,000: the program's CPU after the release"].budgetMs =
        refusedCpuBudgetMs;
    qm::bench::figures()["reopening a shelf of 20,000 (Ctrl+Alt+S)"].budgetMs = answerBudgetMs;
    qm::bench::figures()["SIGTERM at a drop of 1,000 onto 20,000, until the program is gone"].budgetMs =
        sigtermBudgetMs;

    std::vector<double> largeMiB;
    std::vector<double> smallMiB;
    bool ok = true;
    for (int run = 0; run < runs && ok; ++run) {
        QStringList more;
        for (int round = 0; round <= roundsPerRun; ++round)
            more << folderOfFiles(files.path(QStringLiteral("more-%1-%2").arg(run).arg(round)), moreCount);
        ok = measureLargeShelf(staged, more, largeMiB);
        const auto small = ok ? measureScreenful(screenful, more.at(0)) : std::nullopt;
        ok = ok && small.has_value();
        if (small)
            smallMiB.push_back(*small);
    }
    if (!ok)
        std::fprintf(stderr, "the figures below are incomplete\n");

    const int over = qm::bench::printMedians();
    const double beyond = qm::bench::median(largeMiB) - qm::bench::median(smallMiB);
    const bool memoryWithin = ok && beyond <= memoryBudgetMiB;
    std::printf("the program's resident memory with 20,000 staged beyond a screenful's: budget: <= %.0f MB, median: "
                "%.1f MB %s (%.1f MB with 20,000, %.1f MB with %d)\n",
                memoryBudgetMiB, beyond, memoryWithin ? "(within budget)" : "(OVER BUDGET)",
                qm::bench::median(largeMiB), qm::bench::median(smallMiB), screenfulCount);
    return ok && over == 0 && memoryWithin ? 0 : 2;
}
