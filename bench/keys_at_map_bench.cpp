// Keys typed the moment a panel maps after its hot key: rounds of Alt+Space and a word
// typed at the palette's map by a client watching for it, over a terminal and over a Tk
// text, first on a quiet machine, then with every core busy (stress-ng --cpu on each).
// Budget: no round with a key lost or delivered to the application behind.
//
//   keys_at_map_bench [--rounds N]   (N rounds over each application, each load; 200)

#include "app/App/AppCoordinator.hpp"
#include "app/App/HotkeyManager.hpp"
#include "app/App/QuillmoorAppDelegate.hpp"
#include "bench/DesktopBench.hpp"
#include "platform/fake/FakeFileDialogs.hpp"
#include "tests/support/ProgramDependencies.hpp"
#include "tests/support/TempDataHome.hpp"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <cstdio>
#include <cstring>

#include "tests/e2e/KeysAtMap.hpp"

namespace {

constexpr int budgetRounds = 0;

QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()).section(u' ', 0, 2) : QString();
}

// Every core busy while it lives; absent when stress-ng is not installed.
class BusyCores {
public:
    BusyCores()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("stress-ng")).isEmpty())
            return;
        process_.start(QStringLiteral("stress-ng"),
                       {QStringLiteral("--cpu"), QString::number(QThread::idealThreadCount()), QStringLiteral("--quiet")});
        started_ = process_.waitForStarted(5000);
    }
    ~BusyCores()
    {
        process_.terminate();
        if (!process_.waitForFinished(5000))
            process_.kill();
    }
    bool isBusy() const { return started_; }

private:
    QProcess process_;
    bool started_ = false;
};

// Rounds over each application behind; false when any round went wrong.
bool measure(qm::FloatingPanelController& palette, int rounds, const char* load)
{
    bool withinBudget = true;
    for (const auto kind : {qm::e2e::KeyLoggingApplication::Kind::terminal, qm::e2e::KeyLoggingApplication::Kind::tkText}) {
        const char* behindName = kind == qm::e2e::KeyLoggingApplication::Kind::terminal ? "a terminal" : "a Tk text";
        qm::e2e::OtherClient x;
        qm::e2e::KeyLoggingApplication behind(x, kind);
        if (!behind.isReady()) {
            std::printf("%s did not start\n", behindName);
            return false;
        }
        const QStringList faults =
            qm::e2e::typeAtPanelMap(palette, {XK_Alt_L, XK_space}, behind, rounds, QStringLiteral("Kz7-q"));
        for (const QString& fault : faults)
            std::printf("  %s\n", qPrintable(fault));
        std::printf("keys typed at the palette's map over %s, %s: rounds with a key lost or behind: %lld of %d "
                    "(budget: %d); load average %s\n",
                    behindName, load, static_cast<long long>(faults.size()), rounds, budgetRounds,
                    qPrintable(loadAverage()));
        withinBudget = withinBudget && faults.size() <= budgetRounds;
    }
    return withinBudget;
}

} // namespace

int main(int argc, char** argv)
{
    qm::bench::ensureDesktop(argc, argv, __FILE__);
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    int rounds = 200;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--rounds") == 0)
            rounds = std::atoi(argv[i + 1]);
    }

    qm::test::TempDataHome home;
    auto dependencies = qm::test::programDependencies(home.path(QStringLiteral("Quillmoor")),
                                                      {.fileDialogs = std::make_unique<qm::FakeFileDialogs>(),
                                                       .onboarded = true});
    qm::AppCoordinator coordinator(std::move(dependencies));
    qm::QuillmoorAppDelegate delegate(coordinator);
    delegate.applicationDidFinishLaunching();
    if (!qm::bench::runEventsUntil(
            [&] {
                return coordinator.hotkeyManager().registeredShortcuts().contains(qm::AppShellIDs::commandPaletteHotkey);
            },
            20000)) {
        std::printf("the palette's hot key was not taken\n");
        return 1;
    }
    qm::FloatingPanelController& palette = *delegate.commandPalettePanel();

    bool withinBudget = measure(palette, rounds, "quiet");
    {
        BusyCores busy;
        if (busy.isBusy()) {
            withinBudget = measure(palette, rounds, "every core busy") && withinBudget;
        } else {
            std::printf("stress-ng is not installed: no rounds with every core busy\n");
        }
    }
    delegate.applicationWillTerminate();
    return withinBudget ? 0 : 1;
}
