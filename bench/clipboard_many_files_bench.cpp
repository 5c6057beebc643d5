// A copy of a whole folder of 100,000 files in the clipboard history, as a file manager's
// Select All and Copy gives it (xclip offering their text/uri-list; the files exist), on
// the private test desktop:
//   - panel shown: the hot key until the panel is on screen and painted, the copy
//     selected and its files previewed (budget 100 ms)
//   - scroll to the end: the preview's list taken to its last card and painted (budget
//     100 ms)
//   - Escape answered: Escape until the panel has let the keyboard go and fades (budget
//     100 ms)
//   - resident memory of the program (build/main/quillmoor, or $QM_PROGRAM) once the copy
//     is recorded and the panel has been opened on it and closed twice, above the same
//     program started with an empty history (budget 20 MB)
// The three times are taken in this process, on the program's objects and the real X11
// services; the memory of the program itself, driven as the user drives it. Also told:
// how long recording the copy took, beside the UI thread.

#include "DesktopBench.hpp"
#include "app/App/AppCoordinator.hpp"
#include "app/App/QuillmoorFloatingPanel.hpp"
#include "app/Modules/Clipboard/ClipboardModuleRuntime.hpp"
#include "app/Modules/Clipboard/ClipboardPopoverView.hpp"
#include "app/Modules/Clipboard/ClipboardPreviewPane.hpp"
#include "bench/BenchFigures.hpp"
#include "bench/ProgramProcess.hpp"
#include "core/Modules/ModuleRegistry.hpp"
#include "core/Storage/ClipboardDB.hpp"
#include "platform/FreedMemory.hpp"
#include "tests/support/ProgramDependencies.hpp"
#include "tests/support/TempDataHome.hpp"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListView>
#include <QScrollBar>
#include <QUrl>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <optional>

#include <fcntl.h>
#include <unistd.h>

#include "bench/DesktopEvents.hpp"

#include <X11/keysym.h>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int fileCount = 100000;
constexpr int rounds = 15;
constexpr double stepBudgetMs = 100;
constexpr double memoryBudgetMiB = 20;
const QSize panelSize{680, 440};

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The folder's files, made empty, and their list as a file manager offers it.
QByteArray makeFolder(const QString& folder)
{
    QDir().mkpath(folder);
    QByteArray list;
    for (int i = 0; i < fileCount; ++i) {
        const QString path = QDir(folder).filePath(QStringLiteral("IMG_%1.jpg").arg(100000 + i));
        const int fd = ::open(QFile::encodeName(path).constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
        if (fd >= 0)
            ::close(fd);
        list += QUrl::fromLocalFile(path).toEncoded() + "\r\n";
    }
    return list;
}

// xclip offering the list, until another client takes the clipboard or the object goes.
struct Copy {
    qm::bench::ChildProcess xclip;
    explicit Copy(const QByteArray& uriList)
    {
        xclip.process.start(QStringLiteral("xclip"),
                            {QStringLiteral("-quiet"), QStringLiteral("-selection"), QStringLiteral("clipboard"),
                             QStringLiteral("-t"), QStringLiteral("text/uri-list"), QStringLiteral("-i")});
        xclip.process.write(uriList);
        xclip.process.closeWriteChannel();
    }
};


// ---------------------------------------------------------------- the program's memory

int filesRecorded(const QString& database)
{
    QProcess sqlite;
    sqlite.start(QStringLiteral("sqlite3"),
                 {database,
                  QStringLiteral("SELECT json_array_length(file_urls_json) FROM clipboard_items "
                                 "WHERE kind = 'files';")});
    return sqlite.waitForFinished(5000) ? sqlite.readAllStandardOutput().trimmed().toInt() : -1;
}

// The program's resident memory above its start with an empty history, in MiB; nullopt
// when a step failed.
std::optional<double> programMemoryAbove(const QByteArray& uriList)
{
    qm::bench::ProgramProcess running(false);
    const QString database = running.home.path(QStringLiteral("data/Quillmoor/clipboard.sqlite3"));
    if (!running.isRunning()) {
        std::fprintf(stderr, "cannot start %s\n", qPrintable(qm::bench::programPath()));
        return std::nullopt;
    }
    const qint64 pid = running.pid();
    if (!qm::bench::runEventsUntil([&] { return QFile::exists(database); }, 30000) || !qm::bench::idle(pid))
        return std::nullopt;
    const qint64 startKb = qm::bench::statusKb(pid, "VmRSS:");

    Copy copy(uriList);
    if (!qm::bench::runEventsUntil([&] { return filesRecorded(database) == fileCount; }, 120000) || !qm::bench::idle(pid)) {
        std::fprintf(stderr, "the program did not record the copy\n");
        return std::nullopt;
    }
    Display* other = XOpenDisplay(nullptr);
    XSelectInput(other, DefaultRootWindow(other), SubstructureNotifyMask);
    XSync(other, False);
    bool answered = true;
    for (int opening = 0; opening < 2 && answered; ++opening) {
        qm::bench::pressKeys(other, {XK_Super_L, XK_Shift_L, XK_v});
        answered = qm::bench::windowEvent(other, MapNotify, panelSize).has_value() && qm::bench::idle(pid);
        qm::bench::pressKeys(other, {XK_Escape});
        answered = answered && qm::bench::windowEvent(other, UnmapNotify, panelSize).has_value();
    }
    XCloseDisplay(other);
    if (!answered || !qm::bench::idle(pid)) {
        std::fprintf(stderr, "the program's panel did not open and close\n");
        return std::nullopt;
    }
    const qint64 afterKb = qm::bench::statusKb(pid, "VmRSS:");
    ::kill(static_cast<pid_t>(pid), SIGTERM);
    running.running.process.waitForFinished(10000);
    return static_cast<double>(afterKb - startKb) / 1024.0;
}

// ---------------------------------------------------------------- the panel's times

// The three times over `rounds` openings; false when a step failed.
bool timePanel(const QByteArray& uriList, double& recordMs)
{
    qm::test::TempDataHome home;
    const QString base = home.path(QStringLiteral("Quillmoor"));
    QDir().mkpath(base);
    qm::AppCoordinator::Dependencies dependencies = qm::test::programDependencies(base);
    auto opened = qm::ClipboardDB::open(QDir(base).filePath(QStringLiteral("clipboard.sqlite3")), false,
                                        QDir(base).filePath(QStringLiteral("clipboard_blobs")));
    if (opened)
        dependencies.clipboardDB = std::move(opened).value();
    qm::AppCoordinator coordinator(std::move(dependencies));
    for (qm::ModuleID id : qm::allModuleIDs)
        if (id != qm::ModuleID::clipboard)
            coordinator.moduleRegistry().setEnabled(false, id);
    coordinator.startEnabledModules();
    auto& runtime = static_cast<qm::ClipboardModuleRuntime&>(coordinator.runtime(qm::ModuleID::clipboard));
    qm::FloatingPanelController& panel = runtime.panelController();

    const auto copied = Clock::now();
    Copy copy(uriList);
    const bool recorded = qm::bench::runEventsUntil(
        [&] {
            const auto newest = runtime.store().newest(1);
            return !newest.isEmpty() && newest.first().fileURLs.size() == fileCount;
        },
        120000);
    recordMs = msSince(copied);
    if (!recorded) {
        std::fprintf(stderr, "the copy of %d files was never recorded\n", fileCount);
        coordinator.shutdownAllModules();
        return false;
    }

    Display* display = XOpenDisplay(nullptr);
    bool ok = true;
    for (int round = 0; round < rounds && ok; ++round) {
        qm::bench::runEventsUntil([&] { return !panel.isVisible() && !panel.isDismissing(); });
        qm::bench::record("history panel shown on the copy of 100000 files", stepBudgetMs, [&] {
            qm::bench::pressKeys(display, {XK_Super_L, XK_Shift_L, XK_v});
            qm::bench::runEventsUntil([&] { return panel.isVisible(); }, 60000);
            panel.panel()->repaint();
        });
        qm::bench::runEventsUntil([&] { return panel.panel()->windowOpacity() == 1.0; });
        auto* window = static_cast<qm::QuillmoorFloatingPanel*>(panel.panel());
        auto* view = qobject_cast<qm::ClipboardPopoverView*>(window->contentWidget());
        QListView* files = view ? view->preview()->filesView() : nullptr;
        if (!files) {
            std::fprintf(stderr, "the panel does not preview the copy's files\n");
            ok = false;
            break;
        }
        qm::bench::record("scroll to the end of the preview", stepBudgetMs, [&] {
            files->verticalScrollBar()->setValue(files->verticalScrollBar()->maximum());
            window->repaint();
        });
        const QPoint bottom(files->viewport()->width() / 2, files->viewport()->height() - 12);
        if (files->indexAt(bottom).row() != fileCount - 1) {
            std::fprintf(stderr, "the last card is not in view at the end of the preview\n");
            ok = false;
        }
        qm::bench::record("Escape answered", stepBudgetMs, [&] {
            qm::bench::pressKeys(display, {XK_Escape});
            qm::bench::runEventsUntil([&] { return !panel.isVisible(); }, 60000);
        });
    }
    XCloseDisplay(display);
    qm::bench::runEventsUntil([&] { return !panel.isDismissing(); });
    coordinator.shutdownAllModules();
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    qm::bench::ensureDesktop(argc, argv, __FILE__);
    qm::FreedMemory::handBackLargeBlocksWhenFreed(); // as the program starts
    QApplication app(argc, argv);
    qm::test::TempDataHome files;
    const QByteArray uriList = makeFolder(files.path(QStringLiteral("Pictures/Holiday 2024")));

    const std::optional<double> aboveMiB = programMemoryAbove(uriList);
    double recordMs = 0;
    const bool timed = timePanel(uriList, recordMs);

    std::printf("recording the copy of %d files, beside the UI thread (information): %.0f ms\n", fileCount, recordMs);
    const int over = qm::bench::printMedians();
    const bool memoryWithin = aboveMiB && *aboveMiB <= memoryBudgetMiB;
    std::printf("the program's resident memory above its start with an empty history: budget: <= %.0f MB, "
                "measured: %.1f MB %s\n",
                memoryBudgetMiB, aboveMiB.value_or(-1), memoryWithin ? "(within budget)" : "(OVER BUDGET)");
    return timed && over == 0 && memoryWithin ? 0 : 2;
}
