/*
 * Checks the controller that places a floating panel on a screen, shows it, fades it and takes it
 * down, against fake screens, hotkeys and windowing. A test makes a controller from a
 * configuration, shows it, and reads back its frame, its visibility, who holds the keyboard and
 * how many dismissals were reported. Fades, repeated grabs and deletions finish on the event loop,
 * so tests wait for those, while state that has to change at once is checked right after the call.
 * Some tests add a hotkey manager on the same windowing, which ties a hotkey and the keys typed
 * after it to the panel it brings up.
 */
#include "app/App/FloatingPanelController.hpp"
#include "app/App/HotkeyManager.hpp"
#include "platform/fake/FakeHotkeyService.hpp"
#include "platform/fake/FakePanelWindowing.hpp"
#include "platform/fake/FakeScreens.hpp"
#include "support/Patience.hpp"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPropertyAnimation>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace qm;

namespace {

// The flags listed here are on, apart from a fade switched off by the argument. A test about one
// of the others turns it off by name in its own copy.
FloatingPanelConfiguration paletteConfiguration(bool fade = true)
{
    return {
        GlassBackground::Material::hudWindow, GlassBackground::BlendingMode::behindWindow, 16, true, true, true, fade};
}

// A dock of 25 along the bottom.
const ScreenInfo laptop{"laptop", {0, 0, 1440, 900}, {0, 0, 1440, 875}};
// Joins the laptop at its right edge, x 1440, and has no dock, so its visible frame is the whole
// screen.
const ScreenInfo external{"external", {1440, 0, 1920, 1080}, {1440, 0, 1920, 1080}};

struct PanelFixture : ::testing::Test {
    FakeScreens screens;
    FakePanelWindowing windowing;
    int dismissals = 0;

    // The callback counts into the fixture, so a controller must not outlive it; the tests keep
    // theirs in local variables.
    std::unique_ptr<FloatingPanelController> make(FloatingPanelConfiguration config = paletteConfiguration())
    {
        auto controller = std::make_unique<FloatingPanelController>(config, screens, windowing);
        controller->onDismiss = [this] { ++dismissals; };
        return controller;
    }
    void SetUp() override
    {
        // One screen with the pointer on it, so a panel shown without a point lands on the laptop
        // unless a test changes this.
        screens.setScreens({laptop});
        screens.setCursorLocation({700, 400});
    }
    // Runs the event loop until the controller's fades are over and what they queued ran.
    static void settle(FloatingPanelController& controller)
    {
        // The fades are children of the controller and go when they are over, so none left means
        // none running. A failed ASSERT leaves this helper but not the test that called it.
        ASSERT_TRUE(QTest::qWaitFor([&] { return controller.findChildren<QPropertyAnimation*>().isEmpty(); },
                                    qm::test::patienceMs));
        QCoreApplication::processEvents();
    }
};

} // namespace

using FloatingPanel = PanelFixture;

TEST(FloatingPanelGeometry, OriginsOnAVisibleFrame)
{
    // Ratios are measured from the bottom edge of the visible frame.
    const QRectF v(0, 0, 1440, 875);
    // The ratio places the panel's centre. For 0.6 it is 875 × 0.4 = 350 from the top, less half
    // of 420, which is 140; for 0.9 it is 87.5 − 20 = 67.5. The default point corresponds to 0.62:
    // 332.5 − 210 = 122.5.
    EXPECT_EQ(FloatingPanelController::defaultOrigin(v, {620, 420}), QPointF(410, 122.5));
    EXPECT_EQ(FloatingPanelController::centeredOrigin(v, {620, 420}, 0.6), QPointF(410, 140));
    EXPECT_EQ(FloatingPanelController::centeredOrigin(v, {200, 40}, 0.9), QPointF(620, 67.5));
}

TEST(FloatingPanelGeometry, ClampingToTheScreensLeft)
{
    struct Case {
        const char* what;
        QRectF frame;
        QList<ScreenInfo> screens;
        std::optional<QRectF> expected;
    };
    const ScreenInfo small{"small", {0, 0, 1280, 800}, {0, 0, 1280, 800}};
    const ScreenInfo tiny{"tiny", {0, 0, 100, 60}, {0, 0, 100, 60}};
    // A panel too high is cut to 16 less than the frame, 800 − 16 = 784, and then y can be at most
    // 16. On the tiny screen that rule would give 84 × 44, so the minimum wins although it is
    // larger than the screen. The nearest screen ends at 1440 + 1920 = 3360, and 3360 − 300 =
    // 3060.
    const Case cases[] = {
        {"a 900-high panel on an 800-high frame shrinks to 784 and moves inside",
         {1600, 100, 600, 900},
         {small},
         QRectF(680, 16, 600, 784)},
        {"a panel that fits stays", {100, 100, 620, 420}, {small}, QRectF(100, 100, 620, 420)},
        {"off the right edge moves back", {1200, 100, 620, 420}, {small}, QRectF(660, 100, 620, 420)},
        {"above the frame moves down", {100, -300, 620, 420}, {small}, QRectF(100, 0, 620, 420)},
        {"never below 120 x 80", {10, 10, 620, 420}, {tiny}, QRectF(0, 0, 120, 80)},
        {"the nearest screen takes a panel whose centre is on none",
         {5000, 100, 300, 200},
         {laptop, external},
         QRectF(3060, 100, 300, 200)},
        {"no screens", {0, 0, 10, 10}, {}, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FloatingPanelController::clampedFrame(c.frame, c.screens), c.expected) << c.what;
    }
}

TEST_F(FloatingPanel, ShowsAtTheDefaultPointInWholePixels)
{
    auto controller = make();
    EXPECT_EQ(controller->panel(), nullptr) << "created on the first show";
    controller->show({620, 420});
    ASSERT_NE(controller->panel(), nullptr);
    // The frame keeps the half pixel of the computed position; rounding happens just where the
    // widget is placed.
    EXPECT_EQ(controller->frame(), QRectF(410, 122.5, 620, 420));
    // Whole pixels, rounded half away from zero.
    EXPECT_EQ(controller->panel()->geometry(), QRect(410, 123, 620, 420));
    EXPECT_TRUE(controller->isVisible());
    EXPECT_TRUE(controller->panel()->windowFlags().testFlag(Qt::X11BypassWindowManagerHint));
    EXPECT_TRUE(controller->panel()->testAttribute(Qt::WA_ShowWithoutActivating));

    QWidget* first = controller->panel();
    controller->dismiss();
    // Comes while the fade-out is still running, so the panel is taken over in the middle of its
    // dismissal.
    controller->showCentered({620, 420}, 0.6);
    EXPECT_EQ(controller->panel(), first) << "one panel, reused";
    EXPECT_EQ(controller->frame(), QRectF(410, 140, 620, 420));
}

TEST_F(FloatingPanel, TheScreenUnderTheMouseIsChosenElseTheMainOne)
{
    screens.setScreens({laptop, external});
    auto controller = make();
    screens.setCursorLocation({2000, 500});
    controller->showCentered({620, 420}, 0.6);
    // On the external screen: 1440 + (1920 − 620) / 2 = 2090 and 1080 × 0.4 − 210 = 222.
    EXPECT_EQ(controller->frame(), QRectF(2090, 222, 620, 420));

    // On none of the screens, so the main one decides.
    screens.setCursorLocation({-500, -500});
    screens.setMainScreenIndex(0);
    controller->show({620, 420});
    EXPECT_EQ(controller->frame().topLeft(), QPointF(410, 122.5));

    // With no screen to measure against, both ways of showing fall back to a fixed point.
    screens.setScreens({});
    controller->show({620, 420});
    EXPECT_EQ(controller->frame().topLeft(), QPointF(200, 200));
    controller->showCentered({620, 420}, 0.6);
    EXPECT_EQ(controller->frame().topLeft(), QPointF(200, 200));
}

TEST_F(FloatingPanel, DismissingWhatIsNotShownDoesNothing)
{
    auto controller = make();
    // Before the first show there is not even a panel, so this must neither crash nor count as a
    // dismissal.
    controller->dismiss();
    controller->show({300, 200});
    controller->dismiss();
    ASSERT_TRUE(QTest::qWaitFor([&] { return dismissals == 1; }, qm::test::patienceMs));
    // The panel is already down, so this adds nothing to the count; settle() gives a wrong second
    // report time to arrive.
    controller->dismiss();
    settle(*controller);
    EXPECT_EQ(dismissals, 1);
}

TEST_F(FloatingPanel, FadeOutRunsOnDismissOnceAndIsNotVisibleMeanwhile)
{
    auto controller = make();
    controller->show({300, 200});
    controller->dismiss();
    EXPECT_TRUE(controller->isDismissing());
    EXPECT_FALSE(controller->isVisible()) << "fading out counts as gone";
    EXPECT_TRUE(controller->panel()->isVisible()) << "though still on screen";
    // A second call during the fade must not start another one or report twice; the count below
    // stays at 1.
    controller->dismiss();
    settle(*controller);
    EXPECT_FALSE(controller->panel()->isVisible());
    EXPECT_EQ(dismissals, 1);
    EXPECT_DOUBLE_EQ(controller->panel()->windowOpacity(), 1.0) << "reset for the next show";
}

TEST_F(FloatingPanel, ShowingDuringTheFadeOutKeepsThePanelUp)
{
    auto controller = make();
    controller->show({300, 200});
    controller->dismiss();
    // Turns the dismissal back: the fade-out is dropped, and its end must not hide the panel or
    // call onDismiss later.
    controller->show({300, 200});
    EXPECT_FALSE(controller->isDismissing());
    EXPECT_LT(controller->panel()->windowOpacity(), 0.5) << "fades in again from transparent";
    settle(*controller);
    EXPECT_TRUE(controller->isVisible());
    EXPECT_EQ(dismissals, 0);
    EXPECT_DOUBLE_EQ(controller->panel()->windowOpacity(), 1.0);
}

TEST_F(FloatingPanel, WithoutFadeTheDismissalIsImmediate)
{
    auto controller = make(paletteConfiguration(false));
    controller->show({300, 200});
    EXPECT_DOUBLE_EQ(controller->panel()->windowOpacity(), 1.0);
    controller->dismiss();
    // Checked without turning the event loop: hiding and onDismiss both happen inside dismiss().
    EXPECT_FALSE(controller->panel()->isVisible());
    EXPECT_EQ(dismissals, 1);
}

TEST_F(FloatingPanel, EscapeDismissesOnlyWhenItsWindowIsThePanel)
{
    auto controller = make();
    auto content = std::make_unique<QLineEdit>();
    // Ownership moves to the controller with setContent(), so the test keeps a guarded pointer to
    // the field.
    QPointer<QLineEdit> field = content.get();
    controller->setContent(std::move(content));
    controller->show({300, 200});
    ASSERT_EQ(field->window(), controller->panel());

    // A second window of the same application: its keys pass through the same process, so the
    // controller has to look at which window they belong to.
    QWidget otherWindow;
    QLineEdit otherField(&otherWindow);
    otherWindow.show();
    QTest::keyClick(&otherField, Qt::Key_Escape);
    EXPECT_TRUE(controller->isVisible());

    QTest::keyClick(field.data(), Qt::Key_A);
    EXPECT_EQ(field->text(), "a") << "other keys pass on";
    QTest::keyClick(field.data(), Qt::Key_Escape);
    EXPECT_FALSE(controller->isVisible());
    // The monitors go as the dismissal starts, not when the fade-out ends, so a second Escape
    // finds nothing listening.
    EXPECT_FALSE(controller->hasMonitors());
}

TEST_F(FloatingPanel, EscapeIsIgnoredWhenNotConfigured)
{
    auto config = paletteConfiguration();
    config.dismissOnEscape = false;
    auto controller = make(config);
    controller->setContent(std::make_unique<QLineEdit>());
    controller->show({300, 200});
    QTest::keyClick(controller->panel(), Qt::Key_Escape);
    EXPECT_TRUE(controller->isVisible());
}

TEST_F(FloatingPanel, APressOutsideDismissesAndOneInsideDoesNot)
{
    auto controller = make();
    EXPECT_FALSE(windowing.isWatchingPointerPresses());
    controller->show({620, 420}); // (410, 357.5) to (1030, 777.5)
    EXPECT_TRUE(windowing.isWatchingPointerPresses()) << "watching only while shown";

    // The default frame spans 410 to 1030 across and 122.5 to 542.5 down, so this point is inside
    // and (100, 100) is outside.
    screens.setCursorLocation({500, 500});
    // The press carries no position; where it fell is read from the cursor location, which
    // therefore has to be set first.
    windowing.pressPointer();
    // Lets a dismissal that the press might have queued run, so that the check after it means
    // something.
    QCoreApplication::processEvents();
    EXPECT_TRUE(controller->isVisible());

    screens.setCursorLocation({100, 100});
    windowing.pressPointer();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !controller->isVisible(); }, qm::test::patienceMs));
    EXPECT_FALSE(windowing.isWatchingPointerPresses());
}

TEST_F(FloatingPanel, KeyPanelsTakeTheKeyboardWithoutFocusAndGiveItBack)
{
    auto controller = make();
    controller->setContent(std::make_unique<QLineEdit>());
    controller->show({300, 200});
    EXPECT_EQ(windowing.keyboardGrabWindow(), controller->panel());
    controller->dismiss();
    EXPECT_EQ(windowing.keyboardGrabWindow(), nullptr) << "given back when the fade-out starts";

    // The caller can do without the keyboard for one showing even though the configuration allows
    // it.
    controller->show({300, 200}, std::nullopt, std::nullopt, /*takeKeyboard*/ false);
    EXPECT_EQ(windowing.keyboardGrabWindow(), nullptr);

    auto toastLike = paletteConfiguration();
    // The configuration outranks the argument: asking for the keyboard in show() does not help.
    toastLike.takesKeyboard = false;
    auto toast = make(toastLike);
    toast->show({200, 40}, std::nullopt, std::nullopt, /*takeKeyboard*/ true);
    EXPECT_EQ(windowing.keyboardGrabWindow(), nullptr) << "a panel that cannot become key never grabs";
}

TEST_F(FloatingPanel, AKeyboardHeldElsewhereIsRetriedWhileShown)
{
    auto controller = make();
    windowing.setRefuseGrab(true);
    controller->show({300, 200});
    EXPECT_EQ(windowing.keyboardGrabWindow(), nullptr);
    // Nothing calls show() again, so the grab that follows comes from the controller's own further
    // attempts.
    windowing.setRefuseGrab(false);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return windowing.keyboardGrabWindow() == controller->panel(); }, qm::test::patienceMs));
}

TEST_F(FloatingPanel, AnotherPanelsDismissalLeavesTheKeyboardWithTheKeyPanel)
{
    auto palette = make();
    auto config = paletteConfiguration();
    config.takesKeyboard = false;
    auto toast = make(config);
    palette->show({300, 200});
    toast->show({200, 40});
    // The toast never had the keyboard, so taking it down must not release the grab the palette
    // holds.
    toast->dismiss();
    EXPECT_EQ(windowing.keyboardGrabWindow(), palette->panel());
}

TEST_F(FloatingPanel, AHeldHotkeyActsAgainOnlyOnThePanelItStepsThrough)
{
    FakeHotkeyService hotkeys;
    HotkeyManager manager(hotkeys);
    manager.setPanelWindowing(&windowing);
    const QString id = QStringLiteral("module.alttab");
    int runs = 0;
    // registerHotkey() returns something that tests false when it succeeded.
    ASSERT_FALSE(manager.registerHotkey(id, HotkeyDescriptor(48, 0x800), [&] { ++runs; }));
    struct Row {
        const char* panel;
        bool shown;
        bool owns;
        bool repeats;
        int runs; // of two repeats
    };
    // A repeat runs the handler when a panel is up, owns the hotkey and accepts repeats; the first
    // three rows each lack one of these. Without the last condition, holding the key would flip a
    // toggled panel again and again.
    const Row rows[] = {
        {"no panel up", false, true, true, 0},
        {"another module's panel", true, false, true, 0},
        {"a panel the key toggles", true, true, false, 0},
        {"a panel the key steps through", true, true, true, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.panel);
        auto controller = make();
        controller->ownsHotkey = [&](const QString& pressed) { return row.owns && pressed == id; };
        controller->ownHotkeysRepeat = row.repeats;
        if (row.shown) {
            controller->show({300, 200});
        }
        runs = 0;
        ASSERT_TRUE(hotkeys.repeat(48, 0x800));
        ASSERT_TRUE(hotkeys.repeat(48, 0x800));
        // Delivers what is queued for the manager, so the runs are counted after both repeats have
        // been handled.
        QCoreApplication::sendPostedEvents(&manager);
        EXPECT_EQ(runs, row.runs);
        EXPECT_EQ(controller->isVisible(), row.shown) << "a repeat never closes a panel";
    }
}

TEST_F(FloatingPanel, KeysTypedAfterAHotkeyWaitForThePanelItBringsUpOrGoOnWhenNoneComes)
{
    FakeHotkeyService hotkeys;
    HotkeyManager manager(hotkeys);
    manager.setPanelWindowing(&windowing);
    const QString id = QStringLiteral("module.clipboard");
    // The hotkey is registered once and calls whatever is stored here. Each row stores its own
    // handler before the press, since the one before refers to panels that are gone.
    std::function<void()> handler;
    ASSERT_FALSE(manager.registerHotkey(id, HotkeyDescriptor(9, 0x300), [&] { handler(); }));
    struct Row {
        const char* hotkey;
        bool otherPanelUp;  // another panel holds the keyboard at the press
        bool ownsHotkey;    // which steps through it on the key
        bool bringsUpPanel;
        // Compared just with 0 and 25: 0 grants the grab at once, a number between lifts the
        // refusal after the press, and 25 keeps refusing for the whole row.
        int refusedGrabs;   // the panel's grabs refused after the press (25: every attempt)
        bool panelGetsKeys; // the keys held back go to the panel, else on where they were going
    };
    const Row rows[] = {
        {"brings up nothing", false, false, false, 0, false},
        {"brings up a panel", false, false, true, 0, true},
        {"brings up a panel over another, which yields", true, false, true, 0, true},
        {"steps through the panel up", true, true, false, 0, false},
        {"brings up a panel that has the keyboard a moment later", false, false, true, 2, true},
        {"brings up a panel that never has the keyboard", false, false, true, 25, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.hotkey);
        auto other = make();
        other->ownsHotkey = [&](const QString& pressed) { return row.ownsHotkey && pressed == id; };
        if (row.otherPanelUp) {
            other->show({300, 200});
        }
        auto panel = make();
        handler = [&] {
            if (row.bringsUpPanel) {
                // Set inside the handler, so that the other panel, shown before the press, could
                // still take the keyboard.
                windowing.setRefuseGrab(row.refusedGrabs > 0);
                panel->show({300, 200});
            }
        };
        // The count goes on from row to row, so each row compares with where it started.
        const int letGo = windowing.heldKeysLetGo();
        ASSERT_TRUE(hotkeys.press(9, 0x300));
        QCoreApplication::sendPostedEvents(&manager);
        // By now the handler has run. Without a refusal the matter is settled: either the panel
        // has the keyboard or none is coming.
        EXPECT_EQ(windowing.isHoldingKeys(), row.refusedGrabs > 0) << "held only while a panel is on its way";
        if (row.refusedGrabs > 0 && row.refusedGrabs < 25) {
            windowing.setRefuseGrab(false);
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return !windowing.isHoldingKeys(); }, qm::test::patienceMs));
        EXPECT_EQ(windowing.heldKeysLetGo() - letGo, row.panelGetsKeys ? 0 : 1);
        // The second half matters where no panel was made: the holder and panel() would both be
        // null and compare equal.
        EXPECT_EQ(windowing.keyboardGrabWindow() == panel->panel() && panel->panel(), row.panelGetsKeys);
        // The other panel stays when the hotkey is its own and yields otherwise; in rows where it
        // was not shown, both sides are false.
        EXPECT_EQ(other->isVisible(), row.ownsHotkey);
        // After the row that refuses throughout, the next grabs would fail as well without this.
        windowing.setRefuseGrab(false);
    }
}

TEST_F(FloatingPanel, AManagedPanelsHeldKeysWaitForTheFocusItselfNotQtsWordOfIt)
{
    FakeHotkeyService hotkeys;
    HotkeyManager manager(hotkeys);
    manager.setPanelWindowing(&windowing);
    FloatingPanelConfiguration managed = paletteConfiguration(false);
    managed.managedWindow = true;
    managed.dismissOnOutsideClick = false;
    auto panel = make(managed);
    ASSERT_FALSE(
        manager.registerHotkey(QStringLiteral("module.quicknotes"), HotkeyDescriptor(9, 0x300), [&] {
            panel->show({300, 200});
        }));
    // Starts with the focus on no panel, so that the keys have something to wait for.
    windowing.giveInputFocus(nullptr);
    ASSERT_TRUE(hotkeys.press(9, 0x300));
    QCoreApplication::sendPostedEvents(&manager);
    ASSERT_TRUE(panel->isVisible());
    // Qt may count the window active while the focus is still in the application behind.
    QEvent activated(QEvent::WindowActivate);
    QCoreApplication::sendEvent(panel->panel(), &activated);
    EXPECT_TRUE(windowing.isHoldingKeys()) << "let go to the application behind";
    // Letting go follows the focus directly, with no turn of the event loop between.
    windowing.giveInputFocus(panel->panel());
    EXPECT_FALSE(windowing.isHoldingKeys()) << "still held once the panel has the focus";
}

TEST_F(FloatingPanel, ContentIsAttachedOnCreationAndReplacedLater)
{
    auto controller = make();
    auto first = std::make_unique<QLabel>("first");
    QPointer<QWidget> firstPtr = first.get();
    // There is no panel yet, so the controller keeps the content until the first show creates one.
    controller->setContent(std::move(first));
    controller->show({300, 200});
    EXPECT_EQ(firstPtr->window(), controller->panel());
    EXPECT_EQ(firstPtr->geometry(), controller->panel()->rect()) << "the content has the panel's size";

    auto second = std::make_unique<QLabel>("second");
    QPointer<QWidget> secondPtr = second.get();
    controller->setContent(std::move(second));
    EXPECT_EQ(secondPtr->window(), controller->panel());
    // The old content may be deleted on a later turn of the loop, so its end is waited for.
    EXPECT_TRUE(QTest::qWaitFor([&] { return firstPtr.isNull(); }, qm::test::patienceMs))
        << "the old content is deleted";
}

// An owner that makes fresh content at every opening has the closed one go once the
// dismissal is over (what it held goes back to the system), and never while it still shows.
TEST_F(FloatingPanel, ContentGoesOnceADismissalEndsOnlyWhenTheOwnerAsks)
{
    struct Case {
        const char* what;
        bool releases;
        bool fade;
        bool shownAgainDuringFade;
        bool gone;
    };
    const Case cases[] = {
        {"kept by an owner that reuses it", false, true, false, false},
        {"gone after the fade-out", true, true, false, true},
        {"gone at once without a fade", true, false, false, true},
        {"kept when shown again during the fade-out", true, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto controller = make(paletteConfiguration(c.fade));
        controller->releasesContentWhenDismissed = c.releases;
        auto content = std::make_unique<QLabel>("content");
        QPointer<QWidget> held = content.get();
        controller->setContent(std::move(content));
        controller->show({300, 200});
        controller->dismiss();
        if (c.shownAgainDuringFade)
            controller->show({300, 200});
        settle(*controller);
        // processEvents() does not carry out deleteLater() when no event loop is running, so
        // pending deletions are delivered here. In the rows that keep the content, this also shows
        // that none was pending.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(held.isNull(), c.gone);
    }
}

TEST_F(FloatingPanel, AScreenChangeKeepsAVisiblePanelOnAConnectedScreen)
{
    screens.setScreens({laptop, external});
    screens.setCursorLocation({2000, 500});
    auto controller = make();
    controller->show({600, 900}, QPointF(2000, 100));
    // Both earlier screens are gone. The panel is cut to 800 − 16 = 784 and moved to 1280 − 600 =
    // 680, as in the first clamping case.
    screens.setScreens({ScreenInfo{"small", {0, 0, 1280, 800}, {0, 0, 1280, 800}}});
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return controller->frame() == QRectF(680, 16, 600, 784); }, qm::test::patienceMs));

    controller->dismiss();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !controller->panel()->isVisible(); }, qm::test::patienceMs));
    const QRectF hiddenFrame = controller->frame();
    // The frame would not fit this screen, so a controller that still reacted would have to change
    // it.
    screens.setScreens({ScreenInfo{"tiny", {0, 0, 300, 300}, {0, 0, 300, 300}}});
    QCoreApplication::processEvents();
    EXPECT_EQ(controller->frame(), hiddenFrame) << "a hidden panel is left alone";
}
