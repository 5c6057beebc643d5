// The real program on the private test desktop, with empty XDG folders: tray icon in
// tint2, onboarding on the first run only, palette on Alt+Space, popover on tray
// clicks, backup export and import through the settings window, and a clean exit on
// SIGTERM that gives every key grab back.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "e2e/QuillmoorProgram.hpp"
#include "e2e/X11TestClient.hpp"

#include "e2e/Xlib.hpp"
#include <csignal>
#include <functional>

using namespace qm::e2e;

namespace {

void click(const QRect& area, int button)
{
    xdotool({"mousemove", QString::number(area.center().x()), QString::number(area.center().y())});
    xdotool({"click", QString::number(button)});
}

class TrayApplication : public ::testing::Test {
protected:
    QTemporaryDir dir;
    OtherClient x;
    const QSize popover{356, 480};
    const QSize palette{620, 420};
};

TEST_F(TrayApplication, RunsFromTheTrayAndEndsCleanly)
{
    ASSERT_TRUE(dir.isValid());
    ASSERT_NE(x.display(), nullptr);
    const QString home = dir.path();
    {
        Program program(home);
        std::optional<Window> icon;
        ASSERT_TRUE(waitFor([&] { return (icon = program.trayIcon(x)).has_value(); })) << "no tray icon in tint2";

        // First run: onboarding opens; closing it completes onboarding.
        std::optional<Window> onboarding;
        ASSERT_TRUE(waitFor([&] { return (onboarding = program.windowNamed(x, "Welcome to Quillmoor")).has_value(); }));
        EXPECT_EQ(x.rootGeometry(*onboarding).width(), 560);
        EXPECT_GE(x.rootGeometry(*onboarding).height(), 460);
        EXPECT_TRUE(closeWindow(x, *onboarding));
        const QString defaults = home + "/config/Quillmoor/Quillmoor.conf";
        EXPECT_TRUE(waitFor([&] { return QFileInfo::exists(defaults); }));

        // The data folder is under XDG_DATA_HOME and nothing lands in HOME.
        EXPECT_TRUE(QFileInfo::exists(home + "/data/Quillmoor/clipboard.sqlite3"));
        EXPECT_TRUE(QDir(home + "/home").entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());

        // Alt+Space opens the palette, Escape closes it.
        xdotool({"key", "alt+space"});
        std::optional<Window> panel;
        ASSERT_TRUE(waitFor([&] { return (panel = program.viewableOfSize(x, palette)).has_value(); })) << "no palette";
        xdotool({"key", "Escape"});
        EXPECT_TRUE(waitFor([&] { return !program.viewableOfSize(x, palette); }));
        // Twice in a row: the panel is reused and opens again.
        xdotool({"key", "alt+space"});
        EXPECT_TRUE(waitFor([&] { return program.viewableOfSize(x, palette).has_value(); }));
        xdotool({"key", "alt+space"});
        EXPECT_TRUE(waitFor([&] { return !program.viewableOfSize(x, palette); }));

        // A click on the tray icon opens the popover above it, a second one closes it;
        // the right button does the same.
        for (int button : {1, 3}) {
            const QRect iconArea = program.settledGeometry(x, *icon);
            click(iconArea, button);
            std::optional<Window> shown;
            ASSERT_TRUE(waitFor([&] { return (shown = program.viewableOfSize(x, popover)).has_value(); }))
                << "no popover for button " << button;
            const QRect at = x.rootGeometry(*shown);
            EXPECT_LE(at.bottom(), iconArea.top()) << "the tray is at the bottom: the popover sits above it";
            EXPECT_LE(std::abs(at.center().x() - iconArea.center().x()), popover.width() / 2 + 1);
            QTest::qWait(400);
            click(iconArea, button);
            EXPECT_TRUE(waitFor([&] { return !program.viewableOfSize(x, popover); })) << "button " << button;
            QTest::qWait(400);
        }

        // SIGTERM: a clean exit with status 0, and every grab is given back.
        EXPECT_EQ(program.terminate(), 0);
    }
    EXPECT_FALSE(x.isHeldElsewhere(XK_space, Mod1Mask)) << "Alt+Space still grabbed after exit";

    // Second run on the same folders: no onboarding.
    {
        Program program(home);
        ASSERT_TRUE(waitFor([&] { return program.trayIcon(x).has_value(); }));
        QTest::qWait(1500);
        EXPECT_FALSE(program.windowNamed(x, "Welcome to Quillmoor"));
        EXPECT_EQ(program.terminate(), 0);
    }
}

void key(const QString& keys)
{
    xdotool({"key", keys});
    QTest::qWait(250);
}

// Export from the settings window through the real file dialog, change the document,
// import it back: the data files follow it and so does the palette's shortcut.
TEST_F(TrayApplication, ExportsAndImportsABackupThroughTheSettingsWindow)
{
    ASSERT_TRUE(dir.isValid());
    const QString home = dir.path();
    Program program(home);
    std::optional<Window> icon;
    ASSERT_TRUE(waitFor([&] { return (icon = program.trayIcon(x)).has_value(); }));
    std::optional<Window> onboarding;
    ASSERT_TRUE(waitFor([&] { return (onboarding = program.windowNamed(x, "Welcome to Quillmoor")).has_value(); }));
    ASSERT_TRUE(closeWindow(x, *onboarding));

    // The popover's settings button (top right of its header) opens the settings window.
    click(program.settledGeometry(x, *icon), 1);
    std::optional<Window> shown;
    ASSERT_TRUE(waitFor([&] { return (shown = program.viewableOfSize(x, popover)).has_value(); }));
    const QRect at = x.rootGeometry(*shown);
    click(QRect(at.right() - 29, at.top() + 26, 1, 1), 1);
    std::optional<Window> settings;
    ASSERT_TRUE(waitFor([&] { return (settings = program.windowNamed(x, "Settings")).has_value(); }));
    EXPECT_EQ(x.rootGeometry(*settings).size(), QSize(880, 600));
    QTest::qWait(300);

    // Sidebar: down to the general page; then through language and launch at login to Export
    // (the page's scroll area is no stop of its own).
    key("Down");
    for (int i = 0; i < 3; ++i)
        key("Tab");
    key("space");
    std::optional<Window> dialog;
    ASSERT_TRUE(waitFor(
        [&] { return (dialog = program.windowNamed(x, "Export Backup (.quillmoor-backup.json)")).has_value(); }));
    QTest::qWait(300);
    const QString exported = home + "/home/out.quillmoor-backup.json";
    xdotool({"type", "--delay", "5", exported});
    key("Return");
    ASSERT_TRUE(waitFor([&] { return QFileInfo::exists(exported); }));

    nlohmann::json document = nlohmann::json::parse(readFile(exported).toStdString());
    EXPECT_EQ(document["platform"], "linux");
    document["one_thing"]["text"] = "Imported focus";
    document["app_settings"]["hotkeys"]["quicklink"] = "⌃⌥P";
    const QString changed = home + "/home/changed.quillmoor-backup.json";
    {
        QFile out(changed);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QByteArray::fromStdString(document.dump(2)));
    }

    QTest::qWait(300);
    key("Tab"); // from Export to Import
    key("space");
    ASSERT_TRUE(waitFor([&] { return program.windowNamed(x, "Import Backup").has_value(); }));
    QTest::qWait(300);
    xdotool({"type", "--delay", "5", changed});
    key("Return");

    const QString data = home + "/data/Quillmoor/";
    EXPECT_TRUE(waitFor([&] { return readFile(data + "one_thing.json").contains("Imported focus"); }));
    EXPECT_TRUE(readFile(data + "app_settings.json").contains("⌃⌥P"));
    for (const char* name : {"quick_links.json", "text_snippets.json", "tessel_presets.json", "quick_notes.json",
                             "workspace_profiles.json", "currency_cache.json", "world_clock_zones.json"})
        EXPECT_TRUE(QFileInfo::exists(data + name)) << name;

    // The palette now answers Ctrl+Alt+P, and Alt+Space is free again.
    EXPECT_TRUE(closeWindow(x, *settings));
    QTest::qWait(300);
    EXPECT_FALSE(x.isHeldElsewhere(XK_space, Mod1Mask));
    key("ctrl+alt+p");
    EXPECT_TRUE(waitFor([&] { return program.viewableOfSize(x, palette).has_value(); }));
    key("Escape");
    EXPECT_TRUE(waitFor([&] { return !program.viewableOfSize(x, palette); }));

    EXPECT_EQ(program.terminate(), 0);
}

} // namespace

namespace {

TEST_F(TrayApplication, ASecondStartShowsTheRunningOnesSettingsAndEnds)
{
    ASSERT_TRUE(dir.isValid());
    const QString home = dir.path();
    Program first(home);
    ASSERT_TRUE(waitFor([&] { return first.trayIcon(x).has_value(); }));
    std::optional<Window> onboarding;
    ASSERT_TRUE(waitFor([&] { return (onboarding = first.windowNamed(x, "Welcome to Quillmoor")).has_value(); }));
    ASSERT_TRUE(closeWindow(x, *onboarding));

    Program second(home);
    ASSERT_TRUE(second.process().waitForFinished(qm::test::patienceMs)) << "the second start ends by itself";
    EXPECT_EQ(second.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.process().exitCode(), 0);
    EXPECT_FALSE(second.trayIcon(x)) << "one tray icon";
    EXPECT_TRUE(waitFor([&] { return first.windowNamed(x, "Settings").has_value(); }))
        << "the running one opens its settings";
}

// No runtime folder can be made (XDG_RUNTIME_DIR under a plain file): the lock beside the
// data keeps a second program off the same data. The second start ends by itself, saying
// why it cannot bring the running one up, with a status that says it failed; the running
// one says no later start can.
TEST_F(TrayApplication, WithoutARuntimeFolderASecondStartOnTheSameDataEndsSayingWhy)
{
    ASSERT_TRUE(dir.isValid());
    const QString home = dir.path();
    const QString plainFile = home + "/not-a-folder";
    {
        QFile file(plainFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const Program::Options options{
        .environment = {"XDG_RUNTIME_DIR=" + plainFile + "/run"}, .captureErrors = true, .adjust = {}};
    Program first(home, options);
    ASSERT_TRUE(waitFor([&] { return first.trayIcon(x).has_value(); })) << first.errors().toStdString();
    EXPECT_TRUE(waitFor([&] {
        return first.errors().contains("A later start cannot ask this Quillmoor to show itself: " + plainFile);
    })) << first.errors().toStdString();

    Program second(home, options);
    ASSERT_TRUE(second.process().waitForFinished(qm::test::patienceMs)) << "the second start ends by itself";
    EXPECT_EQ(second.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.process().exitCode(), 1) << "a start that did not reach the running one failed";
    EXPECT_EQ(second.errors(), "Quillmoor is already running, but this start cannot ask it to show itself: " + plainFile
                                   + "/run/quillmoor cannot be used (Not a directory).\n");
    EXPECT_EQ(first.process().state(), QProcess::Running);
    EXPECT_EQ(first.terminate(), 0);
}

TEST_F(TrayApplication, ALockLeftByACrashDoesNotBlockTheNextStart)
{
    ASSERT_TRUE(dir.isValid());
    const QString home = dir.path();
    {
        Program crashed(home);
        ASSERT_TRUE(waitFor([&] { return crashed.trayIcon(x).has_value(); }));
        ::kill(static_cast<pid_t>(crashed.pid()), SIGKILL);
        crashed.process().waitForFinished(5000);
    }
    ASSERT_TRUE(QFileInfo::exists(home + "/runtime/quillmoor/instance.lock")) << "the crash left its lock";
    Program next(home);
    EXPECT_TRUE(waitFor([&] { return next.trayIcon(x).has_value(); })) << "the next start runs";
    EXPECT_EQ(next.process().state(), QProcess::Running);
}

} // namespace

namespace {

TEST_F(TrayApplication, ADamagedHistoryIsSetAsideAndANewOneStarted)
{
    ASSERT_TRUE(dir.isValid());
    const QString home = dir.path();
    const QString data = home + "/data/Quillmoor";
    QDir().mkpath(data);
    {
        QFile garbage(data + "/clipboard.sqlite3");
        ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
        garbage.write(QByteArray(4096, '\x5a'));
    }
    Program program(home);
    ASSERT_TRUE(waitFor([&] { return program.trayIcon(x).has_value(); }));
    ASSERT_TRUE(waitFor([&] { return QFileInfo::exists(data + "/clipboard.sqlite3.corrupt"); }));
    EXPECT_EQ(readFile(data + "/clipboard.sqlite3.corrupt"), QByteArray(4096, '\x5a')) << "kept as it was";
    EXPECT_TRUE(waitFor([&] { return readFile(data + "/clipboard.sqlite3").startsWith("SQLite format 3"); }));
}

} // namespace
