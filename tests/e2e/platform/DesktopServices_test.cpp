/*
 * Runs the X11 classes for screens, launching, window icons, clipboard and panels against a live
 * desktop, with real programs such as xterm, xclip and xdotool as the other side. A test typically
 * sets up a state through one client, calls the class under test, and checks the outcome through a
 * separate X connection or process. Changes made by other clients arrive later, so expected ones
 * are polled while the event loop runs, whereas a change that must not happen gets a fixed pause
 * before the check. The tests share one display and its pointer, focus and clipboard, so grabs are
 * given back before a test ends.
 */
#include "platform/x11/X11Clipboard.hpp"
#include "platform/x11/X11DesktopLauncher.hpp"
#include "platform/x11/X11PanelWindowing.hpp"
#include "platform/x11/X11Screens.hpp"
#include "platform/x11/X11WindowServer.hpp"
#include "support/Patience.hpp"

#include "core/Engines/DesktopEntry.hpp"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

#include "e2e/FileManagerOnTheBus.hpp"

// Last: Xlib's macros must not reach the headers above.
#include "e2e/X11TestClient.hpp"

using namespace qm;
using namespace qm::e2e;

// The panel's strut must come off the visible frame only: 800 - 30 leaves 770 rows there, while
// the full frame keeps all 800.
TEST(X11Screens, TheTrayHostsStrutShrinksTheVisibleFrameFromBelow)
{
    X11Screens screens;
    const QList<ScreenInfo> all = screens.screens();
    ASSERT_EQ(all.size(), 1);
    // 1280 x 800 with tint2's 30-pixel panel along the bottom edge.
    EXPECT_EQ(all[0].frame, QRectF(0, 0, 1280, 800));
    EXPECT_EQ(all[0].visibleFrame, QRectF(0, 0, 1280, 770));
    EXPECT_EQ(screens.mainScreen(), all[0]);

    // A frame 800 high has pixel rows 0 to 799, so this move and the one to 799 try both ends of
    // the range that still has to count as on the screen.
    ASSERT_TRUE(xdotool({"mousemove", "100", "0"}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return screens.cursorLocation() == QPointF(100, 0); }, qm::test::patienceMs))
        << screens.cursorLocation().x() << "," << screens.cursorLocation().y();
    EXPECT_TRUE(screens.activeScreen().has_value()) << "the top row belongs to the screen";
    ASSERT_TRUE(xdotool({"mousemove", "640", "799"}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return screens.cursorLocation() == QPointF(640, 799); }, qm::test::patienceMs));
    EXPECT_TRUE(screens.activeScreen().has_value()) << "so does the bottom row";
}

// Checks that the front application and the list of running ones both lead back to the process
// started here, matched by pid rather than by title.
TEST(X11DesktopLauncher, RunningApplicationsComeFromTheClientList)
{
    OtherClient x;
    StartedApplication xterm("xterm", {"-class", "QmTestTerm", "-title", "qm-term"});
    const auto window = xterm.waitForWindow(x);
    ASSERT_TRUE(window);
    X11WindowServer windows;
    // The index is given no folders, so no desktop entry can supply an ID, and the one expected is
    // the class passed to xterm.
    X11DesktopLauncher launcher(std::make_shared<DesktopEntryIndex>(QStringList{}), &windows);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const auto front = launcher.frontmostApplication();
            return front && front->applicationID == "QmTestTerm";
        },
        5000));
    const auto front = launcher.frontmostApplication();
    EXPECT_EQ(front->pid, xterm.pid());
    const auto running = launcher.runningApplications();
    EXPECT_TRUE(std::any_of(running.begin(), running.end(),
                            [&](const RunningApplication& app) { return app.pid == xterm.pid(); }));
}

// Two terminals are opened so that the wanted one is behind, then a launch by desktop entry must
// raise it instead of running the entry's command.
TEST(X11DesktopLauncher, ARunningApplicationIsBroughtToTheFrontNotStartedAgain)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile entry(folder.filePath("org.example.Term.desktop"));
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    // StartupWMClass ties the entry to the class of the terminal started below. The title
    // qm-second occurs only in this Exec line, so a process with it on its command line could only
    // come from a real launch.
    entry.write("[Desktop Entry]\nType=Application\nName=Term\nStartupWMClass=QmRunningTerm\n"
                "Exec=xterm -class QmRunningTerm -title qm-second\n");
    // Closing writes out the buffered text, which must be on disk before the index reads the
    // folder.
    entry.close();

    OtherClient x;
    StartedApplication first("xterm", {"-class", "QmRunningTerm", "-title", "qm-first"});
    const auto firstWindow = first.waitForWindow(x);
    StartedApplication other("xterm", {"-title", "qm-other"});
    const auto otherWindow = other.waitForWindow(x);
    ASSERT_TRUE(firstWindow && otherWindow);
    // The second terminal has to be active first; if the first one still were, its being active
    // after the launch would prove nothing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return x.activeWindow() == otherWindow; }, qm::test::patienceMs));

    X11WindowServer windows;
    X11DesktopLauncher launcher(std::make_shared<DesktopEntryIndex>(QStringList{folder.path()}), &windows);
    // A false result goes together with the window coming forward here, so it must not be read as
    // a failed launch.
    EXPECT_FALSE(launcher.launchApplication("org.example.Term"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return x.activeWindow() == firstWindow; }, qm::test::patienceMs));
    // A start would have spawned the second command line inside the call.
    EXPECT_NE(QProcess::execute("pgrep", {"-f", "qm-second"}), 0);
}

// The file manager over D-Bus first; without one the folder in the application set to
// open folders; without either, the reason, in the UI language.
TEST(X11DesktopLauncher, ShowInFolderAsksTheFileManagerThenOpensTheFolderElseSaysWhy)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    // Both the folder and the file name contain a space, which the URL has to encode and the
    // handler's command line has to keep as one argument.
    const QString folder = root.filePath("exports folder");
    const QString file = folder + "/clip one.gif";
    const QString marker = root.filePath("opened");
    // The empty folder later serves as data and configuration home for the round in which no
    // folder handler may be found.
    ASSERT_TRUE(QDir().mkpath(folder) && QDir().mkpath(root.filePath("data/applications"))
                && QDir().mkpath(root.filePath("config")) && QDir().mkpath(root.filePath("empty")));
    // True only if the whole text was accepted. The file closes when the lambda returns, so the
    // child process finds it complete.
    const auto write = [](const QString& path, const QByteArray& text) {
        QFile out(path);
        return out.open(QIODevice::WriteOnly) && out.write(text) == text.size();
    };
    ASSERT_TRUE(write(file, "GIF89a"));
    // A folder handler that leaves a link to the folder it was given.
    ASSERT_TRUE(write(root.filePath("data/applications/org.example.Folders.desktop"),
                      "[Desktop Entry]\nType=Application\nName=Folders\nMimeType=inode/directory;\nExec=ln -s %f "
                          + DesktopEntry::quoteExecArgument(marker).toUtf8() + "\n"));
    // Makes the entry above the default for inode/directory; the rounds with a handler reach both
    // files through the XDG variables set below.
    ASSERT_TRUE(write(root.filePath("config/mimeapps.list"),
                      "[Default Applications]\ninode/directory=org.example.Folders.desktop\n"));

    struct Case {
        const char* name;
        bool fileManager;
        bool folderHandler;
        int exitCode;
    };
    // In the first round both ways are open, which shows that the file manager comes first. The
    // later rounds take away one at a time, until only the failure with exit code 1 is left.
    const Case cases[] = {
        {"file manager", true, true, 0},
        {"folder handler", false, true, 0},
        {"nothing", false, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The second round leaves a link behind, and the third expects none, so each round starts
        // without it.
        QFile::remove(marker);
        // Declared inside the loop so that it lives for one round: the later rounds need the bus
        // without this file manager.
        std::optional<FileManagerOnTheBus> fileManager;
        if (c.fileManager) {
            fileManager.emplace();
            ASSERT_TRUE(fileManager->isRegistered());
        }
        // The changed variables go to the child alone. Pointing XDG_DATA_DIRS at a path that does
        // not exist keeps the machine's own desktop entries from answering for folders.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        const QString home = root.filePath(c.folderHandler ? "data" : "empty");
        environment.insert("XDG_DATA_HOME", home);
        environment.insert("XDG_CONFIG_HOME", root.filePath(c.folderHandler ? "config" : "empty"));
        environment.insert("XDG_DATA_DIRS", "/nonexistent");
        QProcess child;
        child.setProcessEnvironment(environment);
        // Starts this same executable in another mode; the last argument selects the German text
        // compared below.
        child.start(QCoreApplication::applicationFilePath(), {"--show-in-folder", file, "de"});
        // The event loop runs meanwhile: the file manager of the first case is this process.
        ASSERT_TRUE(QTest::qWaitFor([&] { return child.state() == QProcess::NotRunning; }, 20000));
        const QString said = QString::fromUtf8(child.readAllStandardOutput());
        EXPECT_EQ(child.exitCode(), c.exitCode) << said.toStdString();
        // Exactly one request with one item is expected, in encoded form: the name ends in
        // clip%20one.gif.
        if (c.fileManager) {
            EXPECT_EQ(fileManager->shownItems(),
                      QList<QStringList>{{QString::fromUtf8(QUrl::fromLocalFile(file).toEncoded())}});
        }
        // The link is made by a separate ln process, so it is waited for even though the child has
        // already exited.
        if (c.exitCode == 0 && !c.fileManager) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo(marker).isSymLink(); }, qm::test::patienceMs));
            EXPECT_EQ(QFileInfo(marker).symLinkTarget(), folder);
        } else {
            EXPECT_FALSE(QFileInfo(marker).isSymLink()) << "the folder handler is not asked";
        }
        if (c.exitCode != 0) {
            // The program's own words, in the UI language.
            EXPECT_EQ(said, QStringLiteral("„clip one.gif“ konnte nicht angezeigt werden: Kein Dateimanager hat "
                                           "geantwortet und keine Anwendung ist zum Öffnen von Ordnern festgelegt."));
        }
    }
}

// Icons are scaled once for the windows sharing them; a window's new icon is read anew.
TEST(X11WindowServer, IconsOfAListingFollowEachWindowsOwnPixels)
{
    OtherClient x;
    // The property holds width, height and then one ARGB value per pixel, here 2 + 256 = 258
    // items. Xlib takes 32-bit format data as an array of long, even where long has 64 bits, hence
    // the element type. XSync makes sure that the server has the icon before another connection
    // reads it.
    auto setIcon = [&](Window window, unsigned long argb) {
        std::vector<long> icon{16, 16};
        icon.resize(2 + 16 * 16, static_cast<long>(argb));
        XChangeProperty(x.display(), window, XInternAtom(x.display(), "_NET_WM_ICON", False), XA_CARDINAL, 32,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(icon.data()),
                        static_cast<int>(icon.size()));
        XSync(x.display(), False);
    };
    std::vector<Window> made;
    for (int i = 0; i < 3; ++i)
        made.push_back(XCreateSimpleWindow(x.display(), x.root(), 0, 0, 50, 50, 0, 0, 0));
    // Windows 0 and 1 get equal pixels and window 2 different ones, so the listing has both a pair
    // that may share a scaled image and one that must not.
    setIcon(made[0], 0xffff0000);
    setIcon(made[1], 0xffff0000);
    setIcon(made[2], 0xff0000ff);
    const QList<WindowID> ids{made[0], made[1], made[2]};
    X11WindowServer server;
    const QList<QImage> first = server.icons(ids, 32);
    ASSERT_EQ(first.size(), 3);
    EXPECT_EQ(first[0].size(), QSize(32, 32));
    EXPECT_EQ(first[0].pixelColor(16, 16), QColor(Qt::red));
    EXPECT_EQ(first[1], first[0]);
    EXPECT_EQ(first[2].pixelColor(16, 16), QColor(Qt::blue));

    // Only window 0 changes, with the IDs and the edge length as before. A result remembered by
    // those alone would still be red, and one shared too widely would turn window 1 green.
    setIcon(made[0], 0xff00ff00);
    const QList<QImage> second = server.icons(ids, 32);
    EXPECT_EQ(second[0].pixelColor(16, 16), QColor(Qt::green));
    EXPECT_EQ(second[1].pixelColor(16, 16), QColor(Qt::red));
    EXPECT_EQ(server.icons(ids, 20)[2].size(), QSize(20, 20)) << "another edge, another scaling";
    for (Window window : made)
        XDestroyWindow(x.display(), window);
    XSync(x.display(), False);
}

TEST(X11Clipboard, OwnWritesAndOtherClientsChangesAreCounted)
{
    X11Clipboard clipboard;
    const auto start = clipboard.changeCount();
    clipboard.writeText("from quillmoor");
    // Checked without running the event loop, so our own write has to be counted before writeText
    // returns.
    EXPECT_GT(clipboard.changeCount(), start);
    const auto afterOwn = clipboard.changeCount();
    QProcess xclip;
    xclip.start("xclip", {"-selection", "clipboard", "-i"});
    ASSERT_TRUE(xclip.waitForStarted(test::patienceMs));
    xclip.write("from elsewhere");
    // xclip reads its input to the end before it takes the selection, so the copy happens only
    // once the channel is closed.
    xclip.closeWriteChannel();
    EXPECT_TRUE(QTest::qWaitFor([&] { return clipboard.changeCount() > afterOwn; }, qm::test::patienceMs));
    EXPECT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::clipboard()->text() == "from elsewhere"; },
                                qm::test::patienceMs));
    // By default xclip serves the selection from a background process, so the one started here
    // ends by itself.
    xclip.waitForFinished(3000);
}

TEST(X11PanelWindowing, KeyboardGrabKeepsTheFocusWhereItWas)
{
    OtherClient x;
    StartedApplication xterm("xterm", {"-title", "qm-focus"});
    const auto window = xterm.waitForWindow(x);
    ASSERT_TRUE(window);
    ASSERT_TRUE(QTest::qWaitFor([&] { return x.activeWindow() == window; }, qm::test::patienceMs));

    X11PanelWindowing windowing;
    // The bypass hint makes the window override-redirect, which the window manager leaves alone,
    // and the attribute below stops Qt from activating it on show.
    QWidget panel(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
    panel.setAttribute(Qt::WA_ShowWithoutActivating);
    panel.resize(200, 100);
    panel.show();
    // X refuses a grab on a window that is not yet viewable, so the grab must wait for this.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return x.isViewable(static_cast<Window>(panel.winId())); }, qm::test::patienceMs));
    EXPECT_TRUE(x.isOverrideRedirect(static_cast<Window>(panel.winId())));

    ASSERT_TRUE(windowing.grabKeyboard(&panel));
    EXPECT_EQ(windowing.keyboardGrabWindow(), &panel);
    // Leaves time for a wrong change of focus to show up before the check.
    QTest::qWait(100);
    EXPECT_EQ(x.activeWindow(), window) << "the window manager still shows the terminal active";

    // Another client cannot take the keyboard while we hold it.
    EXPECT_EQ(XGrabKeyboard(x.display(), x.root(), False, GrabModeAsync, GrabModeAsync, CurrentTime), AlreadyGrabbed);
    QWidget other;
    windowing.releaseKeyboard(&other);
    EXPECT_EQ(windowing.keyboardGrabWindow(), &panel) << "only the holder gives the keyboard back";
    windowing.releaseKeyboard(&panel);
    EXPECT_EQ(windowing.keyboardGrabWindow(), nullptr);
    // Success from another client shows that the release reached the server; that client's own
    // grab is then undone so that later tests can type and grab.
    EXPECT_EQ(XGrabKeyboard(x.display(), x.root(), False, GrabModeAsync, GrabModeAsync, CurrentTime), GrabSuccess);
    XUngrabKeyboard(x.display(), CurrentTime);
    XSync(x.display(), False);
}

// A window of ours hidden and at once shown and focused again (a panel closed and brought
// back by two quick hot keys) is active, with a terminal behind that had the focus.
TEST(X11PanelWindowing, AWindowFocusedAgainRightAfterItWasHiddenIsActive)
{
    OtherClient x;
    StartedApplication xterm("xterm", {"-title", "qm-refocus"});
    const auto behind = xterm.waitForWindow(x);
    ASSERT_TRUE(behind);
    ASSERT_TRUE(QTest::qWaitFor([&] { return x.activeWindow() == behind; }, qm::test::patienceMs));

    X11PanelWindowing windowing;
    QWidget window;
    window.resize(300, 200);
    // Each round after the first shows the window straight after the previous hide, with no wait
    // between, which is the case under test.
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        window.show();
        window.activateWindow();
        // Both views must agree: the active window as the X server reports it and Qt's own idea of
        // it.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return x.activeWindow() == static_cast<Window>(window.winId()) && window.isActiveWindow(); },
            qm::test::patienceMs))
            << "the window manager focused it: " << (x.activeWindow() == static_cast<Window>(window.winId()));
        window.hide();
    }
}

namespace {

// A bare override-redirect window that counts the presses Qt hands it.
class PressCounter final : public QWidget {
public:
    explicit PressCounter(QRect geometry)
        : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint)
    {
        setAttribute(Qt::WA_ShowWithoutActivating);
        setGeometry(geometry);
        show();
    }
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

} // namespace

// Three presses' worth of cases in two clicks: (700, 500) lies in neither window and must go to
// the grabber, (350, 50) lies in the neighbour, which spans x 300 to 399, and must stay there.
TEST(X11PanelWindowing, PointerGrabSendsPressesOutsideOurWindowsToTheGrabWindow)
{
    OtherClient x;
    PressCounter grabber(QRect(0, 0, 100, 100));
    PressCounter neighbour(QRect(300, 0, 100, 100));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return x.isViewable(static_cast<Window>(grabber.winId()))
                && x.isViewable(static_cast<Window>(neighbour.winId()));
        },
        3000));
    X11PanelWindowing windowing;
    ASSERT_TRUE(windowing.grabPointer(&grabber));
    EXPECT_EQ(
        XGrabPointer(x.display(), x.root(), False, ButtonPressMask, GrabModeAsync, GrabModeAsync, 0L, 0L, CurrentTime),
        AlreadyGrabbed);

    ASSERT_TRUE(xdotool({"mousemove", "700", "500", "click", "1"}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return grabber.presses == 1; }, qm::test::patienceMs))
        << "a press on nobody's window";
    ASSERT_TRUE(xdotool({"mousemove", "350", "50", "click", "1"}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return neighbour.presses == 1; }, qm::test::patienceMs))
        << "our other window keeps its own";
    // Still 1, so the press on the neighbour was not delivered to the grabber as well.
    EXPECT_EQ(grabber.presses, 1);

    windowing.releasePointer(&neighbour);
    EXPECT_EQ(
        XGrabPointer(x.display(), x.root(), False, ButtonPressMask, GrabModeAsync, GrabModeAsync, 0L, 0L, CurrentTime),
        AlreadyGrabbed)
        << "only the holder gives the pointer back";
    windowing.releasePointer(&grabber);
    EXPECT_EQ(
        XGrabPointer(x.display(), x.root(), False, ButtonPressMask, GrabModeAsync, GrabModeAsync, 0L, 0L, CurrentTime),
        GrabSuccess);
    XUngrabPointer(x.display(), CurrentTime);
    XSync(x.display(), False);
}

TEST(X11PanelWindowing, PointerPressesAnywhereAreHeardOnlyWhileWatched)
{
    X11PanelWindowing windowing;
    QSignalSpy spy(&windowing, &PanelWindowing::pointerPressed);
    ASSERT_TRUE(xdotool({"mousemove", "300", "300", "click", "1"}));
    QTest::qWait(100);
    EXPECT_EQ(spy.count(), 0);

    // Held in an optional so that reset() can end the watch at a chosen point in the test.
    std::optional<PanelWindowing::PointerPressWatch> watch(windowing.watchPointerPresses());
    ASSERT_TRUE(xdotool({"click", "1"}));
    // One click may be reported more than once, so at least one signal is asked for, and the spy
    // is cleared before the next step.
    EXPECT_TRUE(QTest::qWaitFor([&] { return spy.count() >= 1; }, qm::test::patienceMs));
    spy.clear();
    ASSERT_TRUE(xdotool({"click", "3"}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return spy.count() >= 1; }, qm::test::patienceMs));
    spy.clear();
    ASSERT_TRUE(xdotool({"click", "4"})); // the wheel is no press
    QTest::qWait(100);
    EXPECT_EQ(spy.count(), 0);

    // Watches nest: the presses are heard until the last one ends.
    std::optional<PanelWindowing::PointerPressWatch> inner(windowing.watchPointerPresses());
    // Ending the inner watch must leave the outer one working, as the next click checks.
    inner.reset();
    ASSERT_TRUE(xdotool({"click", "1"}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return spy.count() >= 1; }, qm::test::patienceMs));
    spy.clear();
    watch.reset();
    ASSERT_TRUE(xdotool({"click", "1"}));
    QTest::qWait(100);
    EXPECT_EQ(spy.count(), 0);
}

TEST(X11PanelWindowing, TheTestDesktopHasNoCompositor) { EXPECT_FALSE(X11PanelWindowing().isCompositing()); }
