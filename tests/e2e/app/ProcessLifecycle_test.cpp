// The program's life as a process on the test desktop: every start makes its Qt objects
// on the main thread, so its hot keys answer; and SIGTERM, SIGINT or Quit end it and the
// holder of its tray icon at once, whatever panel, toast, recording or export is open, with a
// waiting edit written first and a recording ended as the recorder's stop ends it.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "e2e/QuillmoorProgram.hpp"
#include "e2e/RecorderOnDesktop.hpp"
#include "e2e/X11TestClient.hpp"
#include "support/Patience.hpp"

#include <csignal>

using namespace qm::e2e;

namespace {

// From the signal or the release of Quit to the process gone: the budget (printed with the median, a figure of
// the machine's load as much as of the program) and the most any ending may take here,
// far below a session's wait before its SIGKILL (the sanitizer build's ending also checks
// the whole heap for leaks).
constexpr qint64 signalExitBudgetMs = 50;
constexpr qint64 signalExitCeilingMs = 1000 * qm::test::sanitizerSlowdown;

const QSize paletteSize{620, 420};
const QSize scratchpadSize{440, 500};
constexpr int exportSheetWidth = 440;
constexpr int quit = Program::quit; // the control centre's Quit in place of a signal

// Waits until the window shows the same twice in a row, a little apart; what it shows then.
QByteArray settled(const OtherClient& x, Window window)
{
    QByteArray last = shownIn(x, window);
    QByteArray now;
    waitFor([&] {
        now = shownIn(x, window);
        return std::exchange(last, now) == now;
    });
    return now;
}

class ProcessLifecycle : public ::testing::Test {
protected:
    QTemporaryDir dir;
    OtherClient x;

    // A first start on fresh folders, its welcome window closed.
    void startedAndWelcomed(Program& program)
    {
        ASSERT_TRUE(waitFor([&] { return program.trayIcon(x).has_value(); })) << "no tray icon";
        std::optional<Window> welcome;
        ASSERT_TRUE(waitFor([&] { return (welcome = program.windowNamed(x, "Welcome to Quillmoor")).has_value(); }));
        ASSERT_TRUE(closeWindow(x, *welcome));
    }

    // The recorder's hot key and a drag over the desktop from `from` to `to`: recording,
    // with the pill shown and `seconds` recorded (frames written at least).
    void startRecording(Program& program, const QString& recordings, QPoint from = {200, 200},
                        QPoint to = {500, 400}, int seconds = 0)
    {
        xdotool({"key", "ctrl+alt+r"});
        const QSize screen = x.rootGeometry(x.root()).size();
        ASSERT_TRUE(waitFor([&] { return program.viewableOfSize(x, screen).has_value(); })) << "no region selector";
        ASSERT_TRUE(movePointerTo(from) && xdotool({"mousedown", "1"}) && movePointerTo((from + to) / 2)
                    && movePointerTo(to) && xdotool({"mouseup", "1"}));
        // Its height is a fraction of a point, rounded either way.
        std::optional<Window> pill;
        const auto pillShows = [&] {
            for (Window w : program.windows(x)) {
                const QSize size = x.rootGeometry(w).size();
                if (x.isViewable(w) && size.width() == recordingPillSize.width()
                    && std::abs(size.height() - recordingPillSize.height()) <= 1)
                    return (pill = w).has_value();
            }
            return false;
        };
        ASSERT_TRUE(waitFor(pillShows)) << "no recording pill";
        ASSERT_TRUE(waitFor([&] {
            for (const QFileInfo& file : QDir(recordings).entryInfoList(QDir::Files))
                if (file.size() > 0)
                    return true;
            return false;
        })) << "nothing recorded";
        ASSERT_TRUE(pillClockTicked(x, *pill, seconds));
    }
};

TEST_F(ProcessLifecycle, EveryStartMakesItsQtObjectsOnTheMainThreadAndItsHotKeysAnswer)
{
    // The preload holds main while a worker started before the application object reaches
    // its database, and keeps that worker alive while main builds the application object:
    // a start that let the worker make Qt objects first would lose its main thread to it
    // every time.
    ASSERT_TRUE(dir.isValid());
    for (int start = 0; start < 3; ++start) {
        SCOPED_TRACE(start);
        Program program(dir.path(),
                        {.environment = {QStringLiteral("LD_PRELOAD=" QM_EARLY_WORKER_FIRST)}, .captureErrors = true, .adjust = {}});
        ASSERT_TRUE(waitFor([&] { return program.trayIcon(x).has_value(); })) << program.errors().toStdString();
        EXPECT_FALSE(program.errors().contains(QStringLiteral("main() thread"))) << program.errors().toStdString();
        std::optional<Window> welcome;
        if (start == 0) {
            ASSERT_TRUE(
                waitFor([&] { return (welcome = program.windowNamed(x, "Welcome to Quillmoor")).has_value(); }));
            ASSERT_TRUE(closeWindow(x, *welcome));
        }
        // The icon is up before the program is, and the preload holds its start back.
        ASSERT_TRUE(waitFor([&] { return x.isHeldElsewhere(XK_space, Mod1Mask); }, qm::test::patienceMs))
            << "Alt+Space taken: " << program.errors().toStdString();
        xdotool({"key", "alt+space"});
        EXPECT_TRUE(waitFor([&] { return program.viewableOfSize(x, paletteSize).has_value(); }))
            << "Alt+Space opens the palette";
        EXPECT_EQ(program.terminate(), 0);
    }
}

TEST_F(ProcessLifecycle, SignalsAndQuitEndTheProgramAtOnceWhateverIsOpenWithTheEditSaved)
{
    ASSERT_TRUE(dir.isValid());
    enum class Open {
        nothing,
        scratchpad,
        palette,
        toast,
        recording,
        exportSheet,
        exportRunning
    };
    struct Case {
        const char* name;
        int signal; // or `quit`
        Open open;
    };
    const std::vector<Case> cases = {
        {"SIGTERM with the scratchpad open and an edit waiting", SIGTERM, Open::scratchpad},
        {"SIGINT with the command palette open", SIGINT, Open::palette},
        {"SIGTERM with a toast and the welcome window shown", SIGTERM, Open::toast},
        {"Quit with nothing open", quit, Open::nothing},
        {"Quit with the scratchpad open and an edit waiting", quit, Open::scratchpad},
        {"Quit while a recording runs", quit, Open::recording},
        {"Quit with the recording's export sheet open", quit, Open::exportSheet},
        {"SIGTERM while an export encodes", SIGTERM, Open::exportRunning},
        {"Quit while an export encodes", quit, Open::exportRunning},
    };
    std::vector<qint64> signalExitMs;
    std::vector<qint64> quitExitMs;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir home;
        ASSERT_TRUE(home.isValid());
        std::optional<StartedApplication> busy;
        // Another application holding the quick notes' shortcut: the start says so in a toast.
        std::optional<OtherClient> holder;
        if (c.open == Open::toast) {
            holder.emplace();
            ASSERT_EQ(holder->grabKey(XK_n, ControlMask | Mod1Mask), 0);
        }
        Program program(home.path());
        if (c.open == Open::toast)
            ASSERT_TRUE(waitFor([&] { return program.trayIcon(x).has_value(); })) << "no tray icon";
        else
            ASSERT_NO_FATAL_FAILURE(startedAndWelcomed(program));
        // The icon may show before the launcher has forked the child that keeps it.
        std::optional<qint64> iconHolder;
        ASSERT_TRUE(waitFor([&] { return (iconHolder = holderOf(program.pid())).has_value(); }))
            << "the launcher's child holds the tray icon";
        const QString notes = home.path() + "/data/Quillmoor/quick_notes.json";
        const QString recordings = home.path() + "/runtime/quillmoor/recordings";
        const QString typed = QStringLiteral("kept words %1 %2").arg(c.signal).arg(static_cast<int>(c.open));

        if (c.open == Open::palette) {
            xdotool({"key", "alt+space"});
            ASSERT_TRUE(waitFor([&] { return program.viewableOfSize(x, paletteSize).has_value(); }));
        } else if (c.open == Open::toast) {
            ASSERT_TRUE(waitFor([&] { return program.toast(x).has_value(); })) << "the refused shortcut's toast";
        } else if (c.open == Open::recording || c.open == Open::exportSheet || c.open == Open::exportRunning) {
            if (c.open == Open::exportRunning) {
                // A large region of a terminal that never stops writing, so that its GIF takes
                // a while to encode.
                busy.emplace(QStringLiteral("xterm"), QStringList{"-geometry", "200x60+0+0", "-e", "yes"});
                ASSERT_TRUE(busy->waitForWindow(x).has_value());
                ASSERT_NO_FATAL_FAILURE(startRecording(program, recordings, {40, 40}, {1240, 700}, 5));
            } else
                ASSERT_NO_FATAL_FAILURE(startRecording(program, recordings));
            if (c.open != Open::recording) {
                // The recorder's shortcut again stops the recording and offers the export.
                xdotool({"key", "ctrl+alt+r"});
                std::optional<Window> sheet;
                ASSERT_TRUE(waitFor([&] {
                    for (Window w : program.windows(x))
                        if (x.isViewable(w) && x.rootGeometry(w).width() == exportSheetWidth)
                            return (sheet = w).has_value();
                    return false;
                })) << "no export sheet";
                if (c.open == Open::exportRunning) {
                    ASSERT_TRUE(QDir().mkpath(home.path() + "/home/Videos"));
                    ASSERT_TRUE(exportFromSheet(x, program, *sheet, home.path() + "/home/Videos/cut.gif"))
                        << "the export runs";
                    busy.reset(); // its load is not the program's ending
                }
            }
        } else if (c.open == Open::scratchpad) {
            xdotool({"key", "ctrl+alt+n"});
            std::optional<Window> pad;
            ASSERT_TRUE(waitFor([&] { return (pad = program.viewableOfSize(x, scratchpadSize)).has_value(); }));
            const QByteArray before = settled(x, *pad);
            xdotool({"type", "--delay", "5", "--", typed});
            // Typed into the program once it shows the words.
            ASSERT_TRUE(waitFor([&] { return shownIn(x, *pad) != before; }));
            settled(x, *pad);
        }

        const qint64 took = program.endAndTime(x, c.signal);
        ASSERT_GE(took, 0) << "still running after the test's patience";
        (c.signal == quit ? quitExitMs : signalExitMs).push_back(took);
        EXPECT_LT(took, signalExitCeilingMs);
        EXPECT_EQ(program.process().exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.process().exitCode(), 0);
        EXPECT_TRUE(waitFor([&] { return !isAlive(*iconHolder); }, qm::test::patienceMs))
            << "the tray icon's holder outlived it";
        if (c.open == Open::scratchpad) {
            EXPECT_TRUE(readFile(notes).contains(typed.toUtf8())) << "the edit is in the file";
        }
        if (c.open == Open::recording || c.open == Open::exportSheet || c.open == Open::exportRunning) {
            EXPECT_TRUE(QDir(recordings).entryList(QDir::Files | QDir::Hidden).isEmpty())
                << "the recording is ended and its clip gone, as the recorder's stop leaves them";
        }
        if (c.open == Open::exportRunning) {
            EXPECT_EQ(QDir(home.path() + "/home/Videos").entryList(QDir::Files | QDir::Hidden), QStringList())
                << "nothing half written is left";
        }
        EXPECT_FALSE(x.isHeldElsewhere(XK_space, Mod1Mask)) << "Alt+Space given back";
    }
    const auto report = [](const char* what, std::vector<qint64> ms) {
        std::sort(ms.begin(), ms.end());
        std::printf("%s to exit: budget: median <= %lld ms, median: %lld ms (%zu samples)\n", what,
                    static_cast<long long>(signalExitBudgetMs), static_cast<long long>(ms[ms.size() / 2]), ms.size());
    };
    report("signal", signalExitMs);
    report("Quit", quitExitMs);
}

// A change that cannot be saved (the data folder made read-only under the running program,
// as a full or read-only disk refuses it) is not dropped unsaid at the end. Quit from the
// control centre asks first and names the file; kept running, the program saves the change
// once the folder takes it, and Quit then ends it at once. SIGTERM ends it at once too, as
// a session's end must, the change and why it was not saved in the log.
TEST_F(ProcessLifecycle, AChangeThatCannotBeSavedIsToldAtQuitAndLoggedAtASignal)
{
    ASSERT_TRUE(dir.isValid());
    for (const int ending : {quit, SIGTERM}) {
        SCOPED_TRACE(ending == quit ? "Quit" : "SIGTERM");
        QTemporaryDir home;
        ASSERT_TRUE(home.isValid());
        const QString data = home.path() + "/data/Quillmoor";
        Program program(home.path(), Program::Options{.environment = {}, .captureErrors = true, .adjust = {}});
        ASSERT_NO_FATAL_FAILURE(startedAndWelcomed(program));
        ASSERT_TRUE(QDir().mkpath(data));
        const auto refuse = [&](bool refused) {
            return QFile::setPermissions(data,
                                         refused ? QFileDevice::ReadOwner | QFileDevice::ExeOwner
                                                 : QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                 | QFileDevice::ExeOwner);
        };
        ASSERT_TRUE(refuse(true));

        xdotool({"key", "ctrl+alt+n"});
        std::optional<Window> pad;
        ASSERT_TRUE(waitFor([&] { return (pad = program.viewableOfSize(x, scratchpadSize)).has_value(); }));
        const QByteArray before = settled(x, *pad);
        const QString typed = QStringLiteral("unsaved words %1").arg(ending);
        xdotool({"type", "--delay", "5", "--", typed});
        ASSERT_TRUE(waitFor([&] { return shownIn(x, *pad) != before; }));
        ASSERT_TRUE(waitFor([&] { return program.toast(x).has_value(); })) << "the failed save is told";
        xdotool({"key", "Escape"});
        ASSERT_TRUE(waitFor([&] { return !program.viewableOfSize(x, scratchpadSize).has_value(); }));
        const QString notes = data + "/quick_notes.json";

        if (ending == quit) {
            ASSERT_TRUE(program.pointerOnQuitInOpenedPopover(x));
            ASSERT_TRUE(xdotool({"click", "1"}));
            std::optional<Window> question;
            ASSERT_TRUE(waitFor([&] { return (question = program.windowNamed(x, "Quit Quillmoor?")).has_value(); }))
                << "Quit asks first";
            EXPECT_EQ(program.process().state(), QProcess::Running);
            ASSERT_TRUE(refuse(false));
            ASSERT_TRUE(closeWindow(x, *question)) << "kept running";
            EXPECT_TRUE(waitFor([&] { return readFile(notes).contains(typed.toUtf8()); }, qm::test::patienceMs))
                << "saved once the folder takes it";
            const qint64 took = program.endAndTime(x, quit);
            EXPECT_GE(took, 0) << "nothing unsaved: Quit ends it at once";
            EXPECT_FALSE(program.errors().contains("ends with a change")) << qPrintable(program.errors());
        } else {
            const qint64 took = program.endAndTime(x, SIGTERM);
            ASSERT_GE(took, 0);
            EXPECT_LT(took, signalExitCeilingMs);
            EXPECT_TRUE(program.errors().contains("Quillmoor ends with a change to quick_notes.json not saved - "
                                                  "quick_notes.json could not be saved: Permission denied."))
                << qPrintable(program.errors());
            EXPECT_FALSE(readFile(notes).contains(typed.toUtf8()));
            ASSERT_TRUE(refuse(false));
        }
        EXPECT_EQ(program.process().exitCode(), 0);
    }
}

} // namespace
