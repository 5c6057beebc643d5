/*
 * These tests drive the shell's hot keys, floating panel, toast and shortcut recorder on a live X
 * display. xdotool supplies the keys and clicks, while the fixture's own X client `x` looks from
 * outside at window geometry, focus and key grabs, and also plays the rival program that takes a
 * grab first. Results arrive through the event loop, so a test polls with a time limit after a
 * stimulus before it compares. Tests that need a user's application in front start from the
 * fixture with a terminal, and check that the terminal stays the active window.
 */
#include "app/App/FloatingPanelController.hpp"
#include "app/App/HotkeyManager.hpp"
#include "app/App/HotkeyRecorderView.hpp"
#include "app/App/SoftWarningToastManager.hpp"
#include "core/I18n/LocalizationManager.hpp"
#include "platform/x11/X11HotkeyService.hpp"
#include "platform/x11/X11PanelWindowing.hpp"
#include "platform/x11/X11Screens.hpp"
#include "support/Patience.hpp"

#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <gtest/gtest.h>

// Last: Xlib's macros must not reach the headers above.
#include "e2e/X11TestClient.hpp"
#include "e2e/Xlib.hpp"

using namespace qm;
using namespace qm::e2e;

namespace {

// Saves a picture of the whole screen when QM_SCREENSHOT_DIR is set (for looking at the
// panels by eye).
void screenshot(const char* name)
{
    const QString dir = qEnvironmentVariable("QM_SCREENSHOT_DIR");
    if (!dir.isEmpty()) {
        QTest::qWait(250); // let the fade and the paint finish
        // The exit status is ignored: a picture that could not be taken does not fail the test.
        QProcess::execute("import", {"-window", "root", dir + "/" + name + ".png"});
    }
}

FloatingPanelConfiguration paletteConfiguration()
{
    // These values are matched by position and the last four are all booleans, so reordering them
    // compiles without an error.
    return {
        GlassBackground::Material::hudWindow, GlassBackground::BlendingMode::behindWindow, 16, true, true, true, true};
}

// The fixture outlives the controllers that a test body creates as locals, so the screens and
// windowing handed to them stay valid until they are destroyed.
struct Desktop : ::testing::Test {
    OtherClient x;
    X11Screens screens;
    X11PanelWindowing windowing;
};

// An xterm that has the focus, as the user's application.
struct WithTerminal : Desktop {
    std::unique_ptr<StartedApplication> terminal;
    Window terminalWindow = 0;
    void SetUp() override
    {
        terminal = std::make_unique<StartedApplication>("xterm",
                                                        QStringList{"-title", "user-app", "-geometry", "80x20+40+40"});
        // A fatal failure in SetUp keeps the test body from running, so the tests can use
        // terminalWindow without checking it.
        const auto window = terminal->waitForWindow(x);
        ASSERT_TRUE(window);
        terminalWindow = *window;
        // The tests compare the active window with terminalWindow later. Without this wait, an
        // activation arriving late could be mistaken for an effect of the panel.
        ASSERT_TRUE(QTest::qWaitFor([&] { return x.activeWindow() == terminalWindow; }, qm::test::patienceMs));
    }
};

} // namespace

TEST_F(Desktop, APressedShortcutRunsItsHandlerAndUnregisteringGivesTheKeyBack)
{
    // Declared before the manager, which uses it, so that the manager is destroyed first.
    X11HotkeyService service;
    HotkeyManager manager(service);
    int runs = 0;
    // registerHotkey returns an error or nothing, so a false result means success.
    ASSERT_FALSE(manager.registerHotkey("module.clipboard", QStringLiteral("⇧⌘V"), [&] { ++runs; }));
    ASSERT_TRUE(xdotool({"key", "super+shift+v"}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return runs == 1; }, qm::test::patienceMs));

    // X lets one client at a time hold a key with a given modifier set. BadAccess therefore shows
    // that the service holds Shift+Super+V, with ⌘ standing for Super (Mod4).
    EXPECT_EQ(x.grabKey(XK_v, ShiftMask | Mod4Mask), BadAccess);
    manager.unregister("module.clipboard");
    // Success also leaves `x` holding the key, which is what the next registration runs into.
    EXPECT_EQ(x.grabKey(XK_v, ShiftMask | Mod4Mask), 0) << "another client can take it now";

    // Now that the other client holds it, registering fails and says so.
    const auto error = manager.registerHotkey("module.clipboard", QStringLiteral("⇧⌘V"), [&] { ++runs; });
    ASSERT_TRUE(error);
    EXPECT_TRUE(std::holds_alternative<HotkeyRegistrationFailed>(*error));
    EXPECT_EQ(std::get<HotkeyRegistrationFailed>(*error).status, BadAccess);
    EXPECT_FALSE(manager.registeredShortcuts().contains("module.clipboard"));
    // A refusal by the X server comes back as the returned error; it is not recorded as a conflict
    // message.
    EXPECT_FALSE(manager.lastConflictMessage());
    x.ungrabKey(XK_v, ShiftMask | Mod4Mask);
}

TEST_F(WithTerminal, APaletteOpensWhereComputedTakesKeysAndLeavesTheFocusAlone)
{
    FloatingPanelController controller(paletteConfiguration(), screens, windowing);
    auto content = std::make_unique<QLineEdit>();
    // Taken before the move, since the field is still read after the controller has been given it.
    // It turns null if the widget is deleted.
    QPointer<QLineEdit> field = content.get();
    controller.setContent(std::move(content));
    int dismissals = 0;
    controller.onDismiss = [&] { ++dismissals; };

    controller.showCentered({620, 420}, 0.6);
    const auto panelWindow = static_cast<Window>(controller.panel()->winId());
    ASSERT_TRUE(QTest::qWaitFor([&] { return x.isViewable(panelWindow); }, qm::test::patienceMs));
    // Visible frame (document) 0,30 1280x770: x = 640 - 310 = 330, y = 30 + 0.6 * 770 - 210 = 282,
    // so the top edge is 800 - (282 + 420) = 98 pixels from the top of the root window.
    EXPECT_EQ(x.rootGeometry(panelWindow), QRect(330, 98, 620, 420));
    // The window manager neither places nor focuses an override-redirect window, so the exact
    // position above holds.
    EXPECT_TRUE(x.isOverrideRedirect(panelWindow));

    ASSERT_TRUE(xdotool({"type", "--delay", "20", "abc"}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return field->text() == "abc"; }, qm::test::patienceMs))
        << field->text().toStdString();
    EXPECT_EQ(x.activeWindow(), terminalWindow) << "the user's application stays active";
    EXPECT_NE(x.focusWindow(), panelWindow) << "the input focus never moved to the panel";
    screenshot("palette");

    ASSERT_TRUE(xdotool({"key", "Escape"}));
    // Counting to exactly one also catches a dismissal reported twice by the time the window is
    // gone.
    EXPECT_TRUE(QTest::qWaitFor([&] { return dismissals == 1 && !x.isViewable(panelWindow); }, qm::test::patienceMs));
    EXPECT_EQ(x.activeWindow(), terminalWindow);
}

TEST_F(WithTerminal, APressOutsideThePaletteClosesIt)
{
    FloatingPanelController controller(paletteConfiguration(), screens, windowing);
    controller.setContent(std::make_unique<QLineEdit>());
    controller.showCentered({620, 420}, 0.6);
    const auto panelWindow = static_cast<Window>(controller.panel()->winId());
    ASSERT_TRUE(QTest::qWaitFor([&] { return x.isViewable(panelWindow); }, qm::test::patienceMs));

    // The panel covers x 330 to 949 and y 98 to 517, so 400,300 falls inside it and 1100,700
    // further down falls outside.
    ASSERT_TRUE(xdotool({"mousemove", "400", "300", "click", "1"}));
    // A fixed wait, because the expected result is that nothing changes: polling for a visible
    // panel would succeed at once, before the click had been handled.
    QTest::qWait(200);
    EXPECT_TRUE(controller.isVisible()) << "a press inside keeps it";
    EXPECT_EQ(x.activeWindow(), terminalWindow) << "and does not activate the panel";
    EXPECT_NE(x.focusWindow(), panelWindow);

    ASSERT_TRUE(xdotool({"mousemove", "1100", "700", "click", "1"}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !x.isViewable(panelWindow); }, qm::test::patienceMs));
}

TEST_F(WithTerminal, TheToastShowsAtTheTopAndGoesAwayByItself)
{
    LocalizationManager texts{AppLanguage::en};
    SoftWarningToastManager toast(screens, windowing, texts);
    ASSERT_TRUE(xdotool({"mousemove", "640", "400"}));
    QTest::qWait(50);
    toast.showMessage("⇧⌘V conflicts with module.clipboard", "exclamationmark.triangle", true, 0.8);
    const auto toastWindow = static_cast<Window>(toast.panelController().panel()->winId());
    ASSERT_TRUE(QTest::qWaitFor([&] { return x.isViewable(toastWindow); }, qm::test::patienceMs));
    const QRect geometry = x.rootGeometry(toastWindow);
    // The width is read back instead of fixed, so the check is about centring on x = 640. The
    // division drops the half: a width of 301 gives a left edge of 640 - 150 = 490.
    const int width = static_cast<int>(toast.panelController().frame().width());
    EXPECT_EQ(geometry, QRect(640 - width / 2, 22, width, 40));
    EXPECT_EQ(x.activeWindow(), terminalWindow);
    // The server answers AlreadyGrabbed while another client has the keyboard, so GrabSuccess
    // shows that none does.
    EXPECT_EQ(XGrabKeyboard(x.display(), x.root(), False, GrabModeAsync, GrabModeAsync, CurrentTime), GrabSuccess)
        << "the toast holds no keyboard";
    XUngrabKeyboard(x.display(), CurrentTime);
    // Xlib buffers requests; the sync makes sure the server has released the keyboard before the
    // test goes on.
    XSync(x.display(), False);
    screenshot("toast");

    EXPECT_TRUE(QTest::qWaitFor([&] { return !x.isViewable(toastWindow); }, qm::test::patienceMs));
    EXPECT_FALSE(toast.currentMessage());
}

TEST_F(Desktop, HoldingAShortcutRunsItOnce)
{
    X11HotkeyService service;
    HotkeyManager manager(service);
    int runs = 0;
    ASSERT_FALSE(manager.registerHotkey("module.keepawake", QStringLiteral("⌃⌥K"), [&] { ++runs; }));
    // Fast auto-repeat: 100 ms delay, then every 20 ms.
    XkbSetAutoRepeatRate(x.display(), XkbUseCoreKbd, 100, 20);
    XSync(x.display(), False);
    ASSERT_TRUE(xdotool({"keydown", "ctrl+alt+k"}));
    // (500 - 100) / 20 gives the twenty.
    QTest::qWait(500); // holding the key is the stimulus: about twenty repeats
    ASSERT_TRUE(xdotool({"keyup", "k"}));
    ASSERT_TRUE(xdotool({"keyup", "ctrl+alt"}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return runs >= 1; }, qm::test::patienceMs));
    // Leaves time for a late repeat to be delivered, so that a second run would show in the count.
    QTest::qWait(100);
    EXPECT_EQ(runs, 1);
    ASSERT_TRUE(xdotool({"key", "ctrl+alt+k"}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return runs == 2; }, qm::test::patienceMs)) << "a new press runs it again";
    // The repeat rate belongs to the server, not to this test's connection, so it would carry over
    // into later tests.
    XkbSetAutoRepeatRate(x.display(), XkbUseCoreKbd, 660, 40);
    XSync(x.display(), False);
}

TEST_F(Desktop, TheRecorderReceivesARegisteredShortcutWhileRecordingAndGivesItBackAfter)
{
    X11HotkeyService service;
    HotkeyManager manager(service);
    int runs = 0;
    ASSERT_FALSE(manager.registerHotkey("module.clipboard", QStringLiteral("⇧⌘V"), [&] { ++runs; }));

    LocalizationManager texts{AppLanguage::en};
    QWidget settings;
    settings.setWindowTitle("settings");
    auto* layout = new QVBoxLayout(&settings);
    std::vector<std::optional<HotkeyDescriptor>> commits;
    auto* recorder = new HotkeyRecorderView(texts, "module.clipboard", "⇧⌘V", &manager, [&](const auto& descriptor) {
        commits.push_back(descriptor);
        // The new registration reuses the same id. Its result is dropped here; the checks below
        // read the outcome from the manager and from the recorder's label.
        if (descriptor) {
            (void)manager.registerHotkey("module.clipboard", *descriptor, [&] { ++runs; });
        }
    });
    layout->addWidget(recorder);
    settings.resize(300, 80);
    settings.show();
    settings.activateWindow();
    // Key presses go to the focused window, so the recorder can receive them only once its window
    // is active.
    ASSERT_TRUE(QTest::qWaitFor([&] { return settings.isActiveWindow(); }, qm::test::patienceMs));

    recorder->toggleRecording();
    ASSERT_TRUE(xdotool({"key", "super+shift+v"}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !commits.empty(); }, qm::test::patienceMs))
        << "the grab would have eaten it";
    EXPECT_EQ(commits[0], HotkeyDescriptor(9, 0x300));
    // The press went to the recorder alone: the handler registered earlier did not run.
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(manager.registeredShortcuts().contains("module.clipboard"));

    ASSERT_TRUE(xdotool({"key", "super+shift+v"}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return runs == 1; }, qm::test::patienceMs)) << "grabbed again after recording";

    // Another client holds ⌃⌥J with NumLock on (so the key still reaches the recorder
    // with NumLock off); registering the recorded shortcut is refused and shows so.
    ASSERT_EQ(x.grabKey(XK_j, ControlMask | Mod1Mask | Mod2Mask), 0);
    recorder->toggleRecording();
    ASSERT_TRUE(xdotool({"key", "ctrl+alt+j"}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return commits.size() == 2; }, qm::test::patienceMs));
    // The id has no registration left at all: the earlier ⇧⌘V does not stay behind when its
    // replacement is refused.
    EXPECT_FALSE(manager.registeredShortcuts().contains("module.clipboard"));
    EXPECT_EQ(recorder->conflictLabel(), "Ctrl+Alt+J (used by another application)");
    x.ungrabKey(XK_j, ControlMask | Mod1Mask | Mod2Mask);

    // A combination another client grabs exactly still reaches the recorder, which says
    // it cannot have it instead of waiting for a key that never comes.
    ASSERT_EQ(x.grabKey(XK_k, ControlMask | Mod1Mask), 0);
    recorder->toggleRecording();
    ASSERT_TRUE(xdotool({"key", "ctrl+alt+k"}));
    // The callback is called for a shortcut that cannot be had too, which makes this the third
    // commit.
    ASSERT_TRUE(QTest::qWaitFor([&] { return commits.size() == 3; }, qm::test::patienceMs))
        << "still waiting for the key";
    // Recording ends even though the key was refused, so the recorder does not keep waiting for
    // another.
    EXPECT_FALSE(recorder->isRecording());
    EXPECT_EQ(recorder->conflictLabel(), "Ctrl+Alt+K (used by another application)");
    x.ungrabKey(XK_k, ControlMask | Mod1Mask);
}
