// The program's life as a process on the test desktop: every start makes its Qt objects
// on the main thread, so its hot keys answer; and SIGTERM, SIGINT or Quit end it and the
// holder of its tray icon at once, whatever panel, toast or recording is open, with a
// waiting edit written first and a recording ended as the recorder's stop ends it.

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "e2e/QuillmoorProgram.hpp"
#include "e2e/X11TestClient.hpp"

#include "e2e/Xlib.hpp"
#include <X11/extensions/XTest.h>

#include <csignal>

using namespace qm::e2e;

namespace {

// From the signal or the release of Quit to the process gone: the budget (printed with the median, a figure of
// the machine's load as much as of the program) and the most any ending may take here,
// far below a session's wait before its SIGKILL.
constexpr qint64 signalExitBudgetMs = 50;
constexpr qint64 signalExitCeilingMs = 1000;

const QSize paletteSize{620, 420};
const QSize scratchpadSize{440, 500};
const QSize controlCentreSize{356, 480};
const QSize recordingPillSize{248, 42};
constexpr int exportSheetWidth = 440;
constexpr int quit = 0; // the control centre's Quit in place of a signal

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

    // Opens the control centre from the tray icon and puts the pointer on its Quit button
    // (the power symbol at the right of its footer); false when it did not open.
    bool pointerOnQuitInOpenedPopover(Program& program)
    {
        const std::optional<Window> icon = program.trayIcon(x);
        if (!icon)
            return false;
        const QPoint centre = program.settledGeometry(x, *icon).center();
        xdotool({"mousemove", QString::number(centre.x()), QString::number(centre.y())});
        xdotool({"click", "1"});
        std::optional<Window> popover;
        if (!waitFor([&] { return (popover = program.viewableOfSize(x, controlCentreSize)).has_value(); }))
            return false;
        const QRect at = x.rootGeometry(*popover);
        const QPoint button(at.right() - 35, at.bottom() - 28);
        return xdotool({"mousemove", QString::number(button.x()), QString::number(button.y())});
    }

    // The recorder's hot key and a drag over the desktop: recording, with the pill shown
    // and frames written.
    void startRecording(Program& program, const QString& recordings)
    {
        xdotool({"key", "ctrl+alt+r"});
        const QSize screen = x.rootGeometry(x.root()).size();
        ASSERT_TRUE(waitFor([&] { return program.viewableOfSize(x, screen).has_value(); })) << "no region selector";
        xdotool({"mousemove", "200", "200"});
        xdotool({"mousedown", "1"});
        xdotool({"mousemove", "350", "300"});
        xdotool({"mousemove", "500", "400"});
        xdotool({"mouseup", "1"});
        // Its height is a fraction of a point, rounded either way.
        const auto pillShows = [&] {
            for (Window w : program.windows(x)) {
                const QSize size = x.rootGeometry(w).size();
                if (x.isViewable(w) && size.width() == recordingPillSize.width()
                    && std::abs(size.height() - recordingPillSize.height()) <= 1)
                    return true;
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
        ASSERT_TRUE(waitFor([&] { return x.isHeldElsewhere(XK_space, Mod1Mask); }, 20000))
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
        exportSheet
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
    };
    std::vector<qint64> signalExitMs;
    std::vector<qint64> quitExitMs;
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
        } else if (c.open == Open::recording || c.open == Open::exportSheet) {
            ASSERT_NO_FATAL_FAILURE(startRecording(program, recordings));
            if (c.open == Open::exportSheet) {
                // The recorder's shortcut again stops the recording and offers the export.
                xdotool({"key", "ctrl+alt+r"});
                ASSERT_TRUE(waitFor([&] {
                    for (Window w : program.windows(x))
                        if (x.isViewable(w) && x.rootGeometry(w).width() == exportSheetWidth)
                            return true;
                    return false;
                })) << "no export sheet";
            }
        } else if (c.open == Open::scratchpad) {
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
        if (c.signal == quit) {
            ASSERT_TRUE(pointerOnQuitInOpenedPopover(program)) << "no control centre";
            // A button acts on its release: timed from there, as a signal is from its sending,
            // and sent from here, so that no tool's start is timed with it.
            XTestFakeButtonEvent(x.display(), 1, True, CurrentTime);
            XSync(x.display(), False);
            clock.start();
            XTestFakeButtonEvent(x.display(), 1, False, CurrentTime);
            XFlush(x.display());
        } else {
            clock.start();
            ::kill(static_cast<pid_t>(program.pid()), c.signal);
        }
        ASSERT_TRUE(program.process().waitForFinished(5000)) << "still running after 5 s";
        (c.signal == quit ? quitExitMs : signalExitMs).push_back(clock.elapsed());
        EXPECT_LT(clock.elapsed(), signalExitCeilingMs);
        EXPECT_EQ(program.process().exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.process().exitCode(), 0);
        EXPECT_TRUE(waitFor([&] { return !isAlive(*iconHolder); }, 2000)) << "the tray icon's holder outlived it";
        if (c.open == Open::scratchpad) {
            EXPECT_TRUE(readFile(notes).contains(typed.toUtf8())) << "the edit is in the file";
        }
        if (c.open == Open::recording || c.open == Open::exportSheet) {
            EXPECT_TRUE(QDir(recordings).entryList(QDir::Files | QDir::Hidden).isEmpty())
                << "the recording is ended and its clip gone, as the recorder's stop leaves them";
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

} // namespace
