// The program's life as a process on the test desktop: every start makes its Qt objects
// on the main thread, so its hot keys answer; and SIGTERM or SIGINT end it at once,
// whatever panel or toast is open, with a waiting edit written first.

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "e2e/QuillmoorProgram.hpp"
#include "e2e/X11TestClient.hpp"

#include <csignal>

using namespace qm::e2e;

namespace {

// From the signal to the process gone: the budget (printed with the median, a figure of
// the machine's load as much as of the program) and the most any ending may take here,
// far below a session's wait before its SIGKILL.
constexpr qint64 signalExitBudgetMs = 50;
constexpr qint64 signalExitCeilingMs = 1000;

const QSize paletteSize{620, 420};
const QSize scratchpadSize{440, 500};

// A digest of what a window shows now.
QByteArray shown(const OtherClient& x, Window window)
{
    const QRect area = x.rootGeometry(window);
    XImage* image = XGetImage(x.display(), window, 0, 0, area.width(), area.height(), AllPlanes, ZPixmap);
    if (!image)
        return {};
    const QByteArray digest = QCryptographicHash::hash(
        QByteArrayView(image->data, qsizetype(image->bytes_per_line) * image->height), QCryptographicHash::Sha1);
    XDestroyImage(image);
    return digest;
}

// Waits until the window shows the same twice in a row, a little apart; what it shows then.
QByteArray settled(const OtherClient& x, Window window)
{
    QByteArray last = shown(x, window);
    QByteArray now;
    waitFor([&] {
        now = shown(x, window);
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

    // Our viewable window near the top of the screen that is neither a tray icon nor one
    // of the panels: the toast.
    std::optional<Window> toast(Program& program)
    {
        const std::vector<Window> icons = program.trayIcons(x);
        for (Window w : program.windows(x)) {
            const QRect at = x.rootGeometry(w);
            if (x.isViewable(w) && at.top() < 120 && at.height() < 120 && at.width() >= 100
                && std::find(icons.begin(), icons.end(), w) == icons.end())
                return w;
        }
        return std::nullopt;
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
        ASSERT_TRUE(waitFor([&] { return x.isHeldElsewhere(XK_space, Mod1Mask); }, 20000)) << "Alt+Space taken";
        xdotool({"key", "alt+space"});
        EXPECT_TRUE(waitFor([&] { return program.viewableOfSize(x, paletteSize).has_value(); }))
            << "Alt+Space opens the palette";
        EXPECT_EQ(program.terminate(), 0);
    }
}

TEST_F(ProcessLifecycle, SignalsEndTheProgramAtOnceWhateverIsOpenWithTheEditSaved)
{
    ASSERT_TRUE(dir.isValid());
    enum class Open {
        scratchpad,
        palette,
        toast
    };
    struct Case {
        const char* name;
        int signal;
        Open open;
    };
    const std::vector<Case> cases = {
        {"SIGTERM with the scratchpad open and an edit waiting", SIGTERM, Open::scratchpad},
        {"SIGINT with the command palette open", SIGINT, Open::palette},
        {"SIGTERM with a toast and the welcome window shown", SIGTERM, Open::toast},
    };
    std::vector<qint64> exitMs;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir home;
        ASSERT_TRUE(home.isValid());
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
        const QString notes = home.path() + "/data/Quillmoor/quick_notes.json";
        const QString typed = QStringLiteral("kept words %1").arg(c.signal);

        if (c.open == Open::palette) {
            xdotool({"key", "alt+space"});
            ASSERT_TRUE(waitFor([&] { return program.viewableOfSize(x, paletteSize).has_value(); }));
        } else if (c.open == Open::toast) {
            ASSERT_TRUE(waitFor([&] { return toast(program).has_value(); })) << "the refused shortcut's toast";
        } else {
            xdotool({"key", "ctrl+alt+n"});
            std::optional<Window> pad;
            ASSERT_TRUE(waitFor([&] { return (pad = program.viewableOfSize(x, scratchpadSize)).has_value(); }));
            const QByteArray before = settled(x, *pad);
            xdotool({"type", "--delay", "5", "--", typed});
            // Typed into the program once it shows the words.
            ASSERT_TRUE(waitFor([&] { return shown(x, *pad) != before; }));
            settled(x, *pad);
        }

        QElapsedTimer clock;
        clock.start();
        ::kill(static_cast<pid_t>(program.pid()), c.signal);
        ASSERT_TRUE(program.process().waitForFinished(5000)) << "still running after 5 s";
        exitMs.push_back(clock.elapsed());
        EXPECT_LT(exitMs.back(), signalExitCeilingMs);
        EXPECT_EQ(program.process().exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.process().exitCode(), 0);
        if (c.open == Open::scratchpad) {
            EXPECT_TRUE(readFile(notes).contains(typed.toUtf8())) << "the edit is in the file";
        }
        EXPECT_FALSE(x.isHeldElsewhere(XK_space, Mod1Mask)) << "Alt+Space given back";
    }
    std::sort(exitMs.begin(), exitMs.end());
    const qint64 median = exitMs[exitMs.size() / 2];
    std::printf("signal to exit: budget: median <= %lld ms, median: %lld ms (%zu samples)\n",
                static_cast<long long>(signalExitBudgetMs), static_cast<long long>(median), exitMs.size());
}

} // namespace
