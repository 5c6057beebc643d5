/*
 * Checks HotkeyManager against a fake grab service: registration, conflicts, refusals, numeric
 * ids, suspensions, and the way of a press from the service to its handler. registerHotkey returns
 * an error or nothing, so a false result means success. A numeric id ties a registration in the
 * manager to its grab in the service. Handlers run later from the event loop, so the tests wait
 * for their counters to change after a press.
 */
#include "app/App/HotkeyManager.hpp"
#include "core/I18n/LocalizationManager.hpp"
#include "platform/fake/FakeHotkeyService.hpp"
#include "support/Patience.hpp"

#include <QApplication>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace qm;

namespace {

// Key code first, then the modifier mask. This and commandV share key 9 and differ only in the
// 0x200 bit, so together they show that modifiers are part of the comparison.
const HotkeyDescriptor shiftCommandV(9, 0x300);
const HotkeyDescriptor commandV(9, 0x100);
const HotkeyDescriptor controlOptionK(40, 0x1800);
const QString quickLinkID = QStringLiteral("quicklink.item.6F9619FF-8B86-D011-B42D-00C04FC964FF");

struct Fixture : ::testing::Test {
    // Must be declared before manager, which keeps using it: members are destroyed in reverse
    // order, and the manager gives its grabs back to the service when it goes.
    FakeHotkeyService service;
    HotkeyManager manager{service};
    int runs = 0;
    HotkeyManager::Handler count()
    {
        return [this] { ++runs; };
    }
};

} // namespace

using HotkeyManagerTest = Fixture;

TEST_F(HotkeyManagerTest, RegistersGrabsAndRunsTheHandlerOnThePress)
{
    EXPECT_FALSE(manager.registerHotkey("module.clipboard", shiftCommandV, count()));
    EXPECT_EQ(manager.registeredShortcuts().value("module.clipboard"), shiftCommandV);
    // The service files grabs under the manager's numeric id, and the first one handed out is 1.
    EXPECT_EQ(service.grabs().at(1), (FakeHotkeyService::Grab{9, 0x300}));

    ASSERT_TRUE(service.press(9, 0x300));
    EXPECT_EQ(runs, 0) << "the handler runs from the event loop, not inside the X read";
    EXPECT_TRUE(QTest::qWaitFor([&] { return runs == 1; }, qm::test::patienceMs));
    // Key 9 alone is not enough: without the 0x200 bit no grab matches, and press reports false.
    EXPECT_FALSE(service.press(9, 0x100));
}

TEST_F(HotkeyManagerTest, AConflictIsRefusedWithItsMessageAndChangesNothing)
{
    ASSERT_FALSE(manager.registerHotkey(quickLinkID, shiftCommandV, count()));
    ASSERT_FALSE(manager.registerHotkey("module.clipboard", controlOptionK, count()));
    const auto registered = manager.registeredShortcuts();
    QSignalSpy messages(&manager, &HotkeyManager::lastConflictMessageChanged);

    // The parsed text equals shiftCommandV, which quickLinkID holds. The error carries the
    // holder's id and the shortcut in symbols, while the message below spells the modifiers out.
    const auto error = manager.registerHotkey("module.clipboard", HotkeyDescriptor::parse(u"⇧⌘V").value(), count());
    ASSERT_TRUE(error);
    EXPECT_EQ(*error, HotkeyRegistrationError(HotkeyConflict{quickLinkID, "⇧⌘V"}));
    EXPECT_EQ(manager.lastConflictMessage(), "Shift+Super+V conflicts with " + quickLinkID);
    EXPECT_EQ(messages.count(), 1);
    EXPECT_EQ(manager.registeredShortcuts(), registered) << "the refused id keeps its own registration";
    // Still the two grabs from the start: the conflict is found before the id's own grab is given
    // up.
    EXPECT_EQ(service.grabs().size(), 2u);

    // The same key with other modifiers is another shortcut.
    EXPECT_FALSE(manager.registerHotkey("module.screenshot", commandV, count()));
    EXPECT_FALSE(manager.lastConflictMessage()) << "a success clears the message";
    EXPECT_EQ(messages.count(), 2);
}

TEST_F(HotkeyManagerTest, ReRegisteringReplacesUnderANewNumericID)
{
    ASSERT_FALSE(manager.registerHotkey("module.clipboard", shiftCommandV, count()));
    ASSERT_FALSE(manager.registerHotkey("module.clipboard", shiftCommandV, count()));
    // The id does not conflict with itself. The first registration had 1, the second gets 2, and 1
    // is released, leaving a single grab.
    EXPECT_EQ(manager.numericID("module.clipboard"), 2u);
    EXPECT_EQ(service.releasedIDs(), std::vector<std::uint32_t>{1});
    EXPECT_EQ(service.grabs().size(), 1u);
}

TEST_F(HotkeyManagerTest, ARefusalByTheDesktopIsNeverASuccess)
{
    ASSERT_FALSE(manager.registerHotkey(quickLinkID, shiftCommandV, count()));
    ASSERT_TRUE(manager.registerHotkey("module.clipboard", shiftCommandV, count()));
    ASSERT_FALSE(manager.registerHotkey("module.clipboard", commandV, count()));
    // The success just before cleared the message, so this conflict with module.clipboard sets one
    // again for the comparison after the refusal.
    ASSERT_TRUE(manager.registerHotkey("module.x", commandV, count())); // conflict again
    const auto conflictMessage = manager.lastConflictMessage();

    // From here the service refuses this shortcut although the manager knows of no conflict, so
    // the failure comes only after the old grab is released.
    service.takenElsewhere(40, 0x1800);
    QSignalSpy refused(&manager, &HotkeyManager::registrationRefused);
    const auto error = manager.registerHotkey("module.clipboard", controlOptionK, count());
    ASSERT_TRUE(error);
    EXPECT_EQ(*error, HotkeyRegistrationError(HotkeyRegistrationFailed{10}));
    EXPECT_FALSE(manager.registeredShortcuts().contains("module.clipboard"))
        << "the old registration went first and the new one was refused";
    EXPECT_FALSE(manager.numericID("module.clipboard"));
    EXPECT_EQ(manager.lastConflictMessage(), conflictMessage) << "a refusal leaves the message";
    ASSERT_EQ(refused.count(), 1);
    // A refusal by the service is announced through this signal, with the string id and the
    // shortcut in symbols, and not through the conflict message.
    EXPECT_EQ(refused.first().at(0).toString(), "module.clipboard");
    EXPECT_EQ(refused.first().at(1).toString(), "⌃⌥K");
    EXPECT_FALSE(service.press(9, 0x100)) << "the old grab was given back";
}

TEST(HotkeyRefusalReason, EachRefusalIsSaidInTheUiLanguage)
{
    const LocalizationManager german(AppLanguage::de);
    // The first five rows have a wording of their own; the last shows the general one, which puts
    // the status into the text, so 11 ends in "Fehler 11".
    const struct {
        std::int32_t status;
        QString said;
    } cases[] = {
        {HotkeyGrabRefusal::badAccess, QStringLiteral("von einem anderen Programm belegt")},
        {HotkeyGrabRefusal::noKeyOnLayout, QStringLiteral("nicht auf der aktuellen Tastaturbelegung")},
        {HotkeyGrabRefusal::noDisplay, QStringLiteral("erfordert eine X11-Sitzung")},
        {HotkeyGrabRefusal::unknownKeyCode, QStringLiteral("nicht systemweit nutzbar")},
        {HotkeyGrabRefusal::noService, QStringLiteral("nicht verfügbar")},
        {11, QStringLiteral("vom X-Server abgelehnt, Fehler 11")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HotkeyManager::refusalReason(c.status, german), c.said) << c.status;
}

TEST_F(HotkeyManagerTest, DisplayTextsParseOrFailWithoutChange)
{
    EXPECT_FALSE(manager.registerHotkey("global.commandPalette", QStringLiteral("⌥Space"), count()));
    EXPECT_EQ(manager.registeredShortcuts().value("global.commandPalette"), HotkeyDescriptor::defaultCommandPalette());
    // None of these parses to a usable shortcut; "V", for one, has no modifier. Parsing fails
    // before the existing registration is touched, so the count of grab calls below stays at 1.
    for (const QString& text :
         {QStringLiteral("Auto"), QStringLiteral(""), QStringLiteral("V"), QStringLiteral("⌘Home")}) {
        const auto error = manager.registerHotkey("global.commandPalette", text, count());
        ASSERT_TRUE(error);
        EXPECT_EQ(*error, HotkeyRegistrationError(HotkeyInvalidShortcut{}));
    }
    EXPECT_TRUE(manager.registeredShortcuts().contains("global.commandPalette"));
    EXPECT_EQ(service.grabCalls(), 1);
}

TEST_F(HotkeyManagerTest, NumericIDsCountUpAndWrapWithoutReusingALiveOne)
{
    ASSERT_FALSE(manager.registerHotkey("a", HotkeyDescriptor(0, 0x100), count()));
    ASSERT_FALSE(manager.registerHotkey("b", HotkeyDescriptor(1, 0x100), count()));
    // Frees ids 1 and 2 but leaves the counter where it is, so "c" gets 3.
    manager.unregisterAll();
    ASSERT_FALSE(manager.registerHotkey("c", HotkeyDescriptor(2, 0x100), count()));
    EXPECT_EQ(manager.numericID("c"), 3u) << "not reused after unregisterAll";

    manager.unregisterAll();
    ASSERT_FALSE(manager.registerHotkey("low", HotkeyDescriptor(3, 0x100), count())); // holds 4
    manager.setNextNumericIDForTesting(0xFFFFFFFFu);
    ASSERT_FALSE(manager.registerHotkey("max", HotkeyDescriptor(4, 0x100), count()));
    EXPECT_EQ(manager.numericID("max"), 0xFFFFFFFFu);
    // Counting on from 0xFFFFFFFF overflows to 0, which is skipped. 1 is free again since "a" was
    // unregistered, so it is taken.
    ASSERT_FALSE(manager.registerHotkey("wrapped", HotkeyDescriptor(5, 0x100), count()));
    EXPECT_EQ(manager.numericID("wrapped"), 1u) << "0 is never used";

    // Ids 1 and 4 are live: counting on after 3 must skip 4.
    manager.setNextNumericIDForTesting(3);
    ASSERT_FALSE(manager.registerHotkey("three", HotkeyDescriptor(6, 0x100), count()));
    // After "three" takes 3 the counter stands at 4, which "low" still holds, so the next free
    // number is 5.
    ASSERT_FALSE(manager.registerHotkey("next", HotkeyDescriptor(7, 0x100), count()));
    EXPECT_EQ(manager.numericID("three"), 3u);
    EXPECT_EQ(manager.numericID("next"), 5u);
    EXPECT_EQ(manager.numericID("low"), 4u);

    // Each press still reaches its own handler.
    int lowRuns = 0;
    // Registering "low" again swaps in a handler with its own counter. The other live handlers all
    // raise runs, so a press sent to the wrong one would show there.
    ASSERT_FALSE(manager.registerHotkey("low", HotkeyDescriptor(3, 0x100), [&] { ++lowRuns; }));
    service.press(3, 0x100);
    EXPECT_TRUE(QTest::qWaitFor([&] { return lowRuns == 1; }, qm::test::patienceMs));
    EXPECT_EQ(runs, 0);
}

TEST_F(HotkeyManagerTest, UnregisteringAnUnknownIDTouchesNothing)
{
    // Removing an unknown id, or everything when nothing is registered, must neither release a
    // grab nor announce a change.
    QSignalSpy changed(&manager, &HotkeyManager::registeredShortcutsChanged);
    manager.unregister("module.tessel");
    manager.unregisterAll();
    EXPECT_TRUE(service.releasedIDs().empty());
    EXPECT_EQ(changed.count(), 0);
}

TEST_F(HotkeyManagerTest, APressQueuedBeforeUnregisteringIsDropped)
{
    ASSERT_FALSE(manager.registerHotkey("module.clipboard", shiftCommandV, count()));
    ASSERT_TRUE(service.press(9, 0x300));
    manager.unregister("module.clipboard");
    // The queued press is delivered only here, when its registration is already gone, so it must
    // find no handler to run.
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 0);
}

TEST_F(HotkeyManagerTest, AHandlerMayReplaceItsOwnRegistration)
{
    int inner = 0;
    // The handler replaces its own entry and then still uses its captures for ++runs, so the
    // running callable has to stay alive until it returns, even though the manager no longer has
    // it registered.
    ASSERT_FALSE(manager.registerHotkey("module.clipboard", shiftCommandV, [&] {
        EXPECT_FALSE(manager.registerHotkey("module.clipboard", shiftCommandV, [&] { ++inner; }));
        ++runs;
    }));
    service.press(9, 0x300);
    EXPECT_TRUE(QTest::qWaitFor([&] { return runs == 1; }, qm::test::patienceMs));
    // The same shortcut now belongs to the replacement, so this press has to reach inner.
    service.press(9, 0x300);
    EXPECT_TRUE(QTest::qWaitFor([&] { return inner == 1; }, qm::test::patienceMs));
}

TEST_F(HotkeyManagerTest, APressClosesEveryPopupOfOursBeforeItsHandlerRuns)
{
    // The control centre is a popup; a menu opened from it, another one above it.
    QWidget popover(nullptr, Qt::Popup);
    popover.resize(200, 200);
    popover.show();
    QMenu menu;
    menu.addAction(QStringLiteral("Item"));
    menu.popup(QPoint(20, 20));
    // The menu lies above the popover, so closing only the active popup would leave the popover
    // open.
    ASSERT_EQ(QApplication::activePopupWidget(), &menu);
    // Starts as non-null so that nullptr afterwards proves the handler ran and saw no popup.
    QWidget* openWhenRun = &popover;
    ASSERT_FALSE(manager.registerHotkey("module.clipboard", shiftCommandV, [&] {
        openWhenRun = QApplication::activePopupWidget();
        ++runs;
    }));
    service.press(9, 0x300);
    ASSERT_TRUE(QTest::qWaitFor([&] { return runs == 1; }, qm::test::patienceMs));
    EXPECT_EQ(openWhenRun, nullptr) << "they would take the keys of what the hot key brings up";
    EXPECT_FALSE(popover.isVisible());
    EXPECT_FALSE(menu.isVisible());
}

TEST_F(HotkeyManagerTest, ALostGrabIsNoLongerReportedAsRegistered)
{
    ASSERT_FALSE(manager.registerHotkey("module.clipboard", shiftCommandV, count()));
    QSignalSpy refused(&manager, &HotkeyManager::registrationRefused);
    // The service drops the grab by its numeric id, with no call to unregister. The manager must
    // then forget the registration, free the shortcut for others and announce the loss as it does
    // a refusal.
    service.loseGrab(*manager.numericID("module.clipboard"));
    EXPECT_FALSE(manager.registeredShortcuts().contains("module.clipboard"));
    EXPECT_FALSE(manager.hasConflict(shiftCommandV));
    ASSERT_EQ(refused.count(), 1);
    EXPECT_EQ(refused.first().at(1).toString(), "⇧⌘V");
}

TEST_F(HotkeyManagerTest, SuspensionsNestAndEndWithTheirLastHolder)
{
    ASSERT_FALSE(manager.registerHotkey("module.clipboard", shiftCommandV, count()));
    {
        auto outer = manager.suspendGrabs();
        EXPECT_TRUE(service.isSuspended());
        {
            auto inner = manager.suspendGrabs();
            // The suspension moves along with the object. Neither the emptied inner nor the end of
            // moved may lift it while outer still holds one.
            auto moved = std::move(inner);
            EXPECT_TRUE(manager.areGrabsSuspended());
        }
        EXPECT_TRUE(service.isSuspended());
        EXPECT_FALSE(service.press(9, 0x300));
    }
    EXPECT_FALSE(service.isSuspended());
    // The nested holder was counted inside the manager; the service was asked to suspend only
    // once.
    EXPECT_EQ(service.suspendCount(), 1);
    EXPECT_TRUE(manager.registeredShortcuts().contains("module.clipboard")) << "registrations stay";
}

TEST(HotkeyManagerLifetime, DestructionGivesEveryGrabBack)
{
    FakeHotkeyService service;
    {
        // The inner scope ends the manager while the service lives on, so its grabs can still be
        // looked at afterwards.
        HotkeyManager manager(service);
        ASSERT_FALSE(manager.registerHotkey("a", shiftCommandV, [] {}));
        ASSERT_FALSE(manager.registerHotkey("b", controlOptionK, [] {}));
    }
    EXPECT_TRUE(service.grabs().empty());
}
