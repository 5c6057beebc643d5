/*
 * Runs the tray-tidying runtime against a fake tray with icons at set positions and checks which
 * of them a collapse hides, when hiding is retried or undone, and how menu, palette, tile and
 * settings follow. What counts is the side of the separator away from the chevron: foreign icons
 * there are hidden, the program's own stay. The tray and the stored settings have to be prepared
 * before the runtime is made, since it may clean up or collapse right then. Waits are in real
 * time, with the delays shortened by the harness.
 */
#include "MenuBarHarness.hpp"

#include "app/App/SoftWarningToastManager.hpp"

#include <QMenu>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTest>
#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace qm {
namespace {

using test::slot;
using test::standardTray;
using test::waitUntil;

class MenuBar : public ::testing::Test {
protected:
    test::MenuBarHarness m;

    // For tests content with the standard tray; those that need another one set setUpTray
    // themselves and call m.make().
    MenuBarManagerModuleRuntime& make()
    {
        m.setUpTray = standardTray;
        return m.make();
    }
    QList<std::uint32_t> hidden() const { return m.tray().hidden; }
};

TEST_F(MenuBar, CollapsingHidesTheForeignIconsBeyondTheSeparatorAndNeverOurs)
{
    MenuBarManagerModuleRuntime& rt = make();
    ASSERT_TRUE(rt.isRunning());
    ASSERT_TRUE(rt.toggleItem() && rt.separatorItem());
    EXPECT_FALSE(rt.isCollapsed());
    // The tile counts as active while expanded, the opposite of isCollapsed().
    EXPECT_EQ(rt.controlCenterState(), (ControlCenterModuleState{true, QStringLiteral("Expanded"), std::nullopt}));

    rt.triggerPrimaryAction();
    EXPECT_TRUE(rt.isCollapsed());
    EXPECT_EQ(hidden(), (QList<std::uint32_t>{14, 15})) << "not 10 and 11 on the chevron's side, not our 6";
    EXPECT_EQ(rt.controlCenterState(), (ControlCenterModuleState{false, QStringLiteral("Collapsed"), std::nullopt}));
    // The first entry of the menu names what a click would do next, not the present state.
    EXPECT_EQ(rt.contextMenu()->actions().at(0)->text(), "Expand Hidden Icons");

    rt.triggerPrimaryAction();
    EXPECT_FALSE(rt.isCollapsed());
    EXPECT_TRUE(hidden().isEmpty());
    EXPECT_EQ(rt.contextMenu()->actions().at(0)->text(), "Collapse Icons");
}

TEST_F(MenuBar, TheTileSpeaksTheUILanguage)
{
    MenuBarManagerModuleRuntime& rt = make();
    m.h.coordinator->localization().setLanguage(AppLanguage::ar, false);
    EXPECT_EQ(rt.controlCenterState()->statusText, QStringLiteral("موسَّع"));
    rt.triggerPrimaryAction();
    EXPECT_EQ(rt.controlCenterState()->statusText, QStringLiteral("مطويّ"));
    EXPECT_EQ(rt.contextMenu()->actions().at(0)->text(), QStringLiteral("إظهار الأيقونات المخفية"));
    const auto rows = rt.commandPaletteItems(QString());
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].subtitle, QStringLiteral("إظهار أيقونات علبة النظام المخفية"));
}

// In Arabic the chevron in the tray points the other way, as the settings page draws it
// and as every chevron of ours does, and its menu reads from the right.
TEST_F(MenuBar, InArabicTheChevronAndItsMenuAreMirrored)
{
    MenuBarManagerModuleRuntime& rt = make();
    // Draws the icon afresh on each call, since a change of language or state may have replaced
    // it.
    const auto chevron = [&] { return rt.toggleItem()->icon().pixmap(22).toImage(); };
    // The chevron is checked in both states, each against its own English picture.
    for (const bool collapsed : {false, true}) {
        SCOPED_TRACE(collapsed ? "collapsed" : "expanded");
        if (rt.isCollapsed() != collapsed)
            rt.triggerPrimaryAction();
        m.h.coordinator->localization().setLanguage(AppLanguage::en, false);
        const QImage english = chevron();
        EXPECT_EQ(rt.contextMenu()->layoutDirection(), Qt::LeftToRight);
        m.h.coordinator->localization().setLanguage(AppLanguage::ar, false);
        // Flipped left to right and not top to bottom, then compared pixel by pixel.
        EXPECT_EQ(chevron(), english.mirrored(true, false));
        EXPECT_EQ(rt.contextMenu()->layoutDirection(), Qt::RightToLeft);
    }
}

TEST_F(MenuBar, IconsThatDockWhileCollapsedAreHiddenAsTheyCome)
{
    MenuBarManagerModuleRuntime& rt = make();
    EXPECT_FALSE(m.tray().trayChanged) << "nothing is watched while expanded";
    rt.triggerPrimaryAction();
    ASSERT_TRUE(m.tray().trayChanged);
    m.tray().addIcon(17, slot(7));
    // At x = 1022 it lies left of the separator at 1066, so it stays visible although its row is a
    // new one.
    m.tray().addIcon(9, slot(1).translated(0, 22)); // a second row, on the chevron's side
    // Called through a copy, so the function that runs stays alive even if the handler replaces or
    // clears the member.
    const auto changed = m.tray().trayChanged;
    changed();
    EXPECT_EQ(hidden(), (QList<std::uint32_t>{14, 15, 17}));

    rt.triggerPrimaryAction();
    EXPECT_FALSE(m.tray().trayChanged) << "an expand stops the watch";
    EXPECT_TRUE(hidden().isEmpty());
}

// Switching the module off must not leave icons hidden with no chevron to bring them back. Both
// items are gone afterwards, so pointers to them must not be kept across a stop.
TEST_F(MenuBar, StoppingWhileCollapsedShowsEverythingAndRemovesOurIcons)
{
    MenuBarManagerModuleRuntime& rt = make();
    rt.setCollapsed(true);
    ASSERT_FALSE(hidden().isEmpty());
    m.h.coordinator->setModuleEnabled(false, ModuleID::menubar);
    EXPECT_FALSE(rt.isRunning());
    EXPECT_FALSE(rt.isCollapsed());
    EXPECT_TRUE(hidden().isEmpty());
    EXPECT_EQ(rt.toggleItem(), nullptr);
    EXPECT_EQ(rt.separatorItem(), nullptr);
}

TEST_F(MenuBar, IconsAnEarlierRunLeftHiddenAreShownWhenTheRuntimeIsMade)
{
    m.setUpTray = [](FakeTrayHider& tray) {
        standardTray(tray);
        // Icons 14 and 15 are still hidden from before. They have to come back although this run
        // has not collapsed anything.
        tray.leftover = {14, 15};
    };
    m.make();
    EXPECT_TRUE(m.tray().leftover.isEmpty());
    EXPECT_FALSE(m.tray().isHidden(14));
}

TEST_F(MenuBar, StartingCollapsedHidesAtOnceWithoutTimerAndOurIconsStayWhereverTheySit)
{
    // Our separator sits at the far end this time: everything else, our own main icon
    // included, lies on the chevron's side and nothing may be hidden but foreign icons.
    m.h.writeSettings([](AppSettings& s) {
        s.menuBarStartCollapsed = true;
        s.menuBarAutoCollapseSeconds = 5;
    });
    m.setUpTray = [](FakeTrayHider& tray) {
        // The chevron is right of the separator here, so the far side is the left one. 10 at slot
        // 0 and 16 at slot -2 are hidden; 12 at slot 2 lies between the two and stays, and so does
        // our 6 at slot -1, although it is beyond the separator.
        tray.chevronFrame = slot(4);
        tray.separatorFrame = slot(1);
        tray.addIcon(10, slot(0));
        tray.addIcon(1, slot(1), true);
        tray.addIcon(6, slot(-1), true);
        tray.addIcon(12, slot(2));
        tray.addIcon(4, slot(4), true);
        tray.addIcon(16, slot(-2));
    };
    MenuBarManagerModuleRuntime& rt = m.make();
    EXPECT_TRUE(rt.isCollapsed());
    EXPECT_EQ(m.tray().hidden, (QList<std::uint32_t>{10, 16}));
    // A delay is set, but there is nothing left to collapse, so none is running.
    EXPECT_FALSE(rt.isAutoCollapsePending());
    for (const auto& icon : m.tray().icons) {
        if (icon.own) {
            EXPECT_FALSE(m.tray().isHidden(icon.window)) << icon.window;
        }
    }
}

TEST_F(MenuBar, UntilOurIconsAreDockedHidingIsTriedAgain)
{
    m.h.writeSettings([](AppSettings& s) { s.menuBarStartCollapsed = true; });
    m.setUpTray = [](FakeTrayHider& tray) {
        standardTray(tray);
        tray.docked = false;
    };
    MenuBarManagerModuleRuntime& rt = m.make();
    // The state flips at once, while the hiding itself waits for the icons to dock.
    EXPECT_TRUE(rt.isCollapsed());
    EXPECT_TRUE(m.tray().hidden.isEmpty());
    m.tray().docked = true;
    EXPECT_TRUE(waitUntil([&] { return m.tray().hidden == QList<std::uint32_t>{14, 15}; }));
    const int attempts = m.tray().hideCalls;
    // Six times the retry interval of 5 ms, so retries that went on would raise the count.
    QTest::qWait(30);
    EXPECT_EQ(m.tray().hideCalls, attempts) << "no more tries once it worked";
}

TEST_F(MenuBar, OnATrayWithoutGeometryCollapsingOnlyFlipsTheState)
{
    // No frames are given for the chevron and the separator, so there are no sides to tell apart.
    m.setUpTray = [](FakeTrayHider& tray) { tray.addIcon(14, slot(4)); };
    MenuBarManagerModuleRuntime& rt = m.make();
    EXPECT_FALSE(rt.canHideIcons());
    rt.triggerPrimaryAction();
    EXPECT_TRUE(rt.isCollapsed());
    EXPECT_TRUE(m.tray().hidden.isEmpty());
    EXPECT_FALSE(m.toast());
    rt.triggerPrimaryAction();
    EXPECT_FALSE(rt.isCollapsed());
}

// Unlike a tray without geometry, a failure to hide leaves the state expanded, and the toast
// passes on the reason given.
TEST_F(MenuBar, ARecordThatCannotBeWrittenKeepsTheTrayExpandedAndSaysWhy)
{
    MenuBarManagerModuleRuntime& rt = make();
    m.tray().failure = QStringLiteral("the runtime folder is open to other users");
    rt.triggerPrimaryAction();
    EXPECT_FALSE(rt.isCollapsed());
    EXPECT_TRUE(hidden().isEmpty());
    EXPECT_EQ(m.toast(), "Tray icons were not hidden: the runtime folder is open to other users");
    EXPECT_TRUE(m.h.coordinator->toastManager().isWarning());
}

// Without a chevron there is nothing to click to get the icons back, so the runtime expands again
// by itself and says why.
TEST_F(MenuBar, AChevronGoneFromTheTrayAfterACollapseUndoesIt)
{
    MenuBarManagerModuleRuntime& rt = make();
    m.tray().chevronShown = false;
    rt.setCollapsed(true);
    EXPECT_TRUE(rt.isCollapsed()) << "the check runs after the collapse";
    EXPECT_TRUE(waitUntil([&] { return !rt.isCollapsed(); }));
    EXPECT_TRUE(hidden().isEmpty());
    EXPECT_EQ(m.toast(), QStringLiteral("The chevron is not in the system tray, so the hidden icons are shown again"));
}

// The delay runs only while expanded. An expand starts it, an assignment above zero starts it
// over, and zero cancels it.
TEST_F(MenuBar, AutomaticCollapseFollowsAnExpandAndEachAssignmentRestartsIt)
{
    MenuBarManagerModuleRuntime& rt = make();
    EXPECT_FALSE(rt.isAutoCollapsePending()) << "off by default";
    rt.setAutoCollapseSeconds(5); // 50 ms here
    EXPECT_EQ(m.h.settingsOnDisk().menuBarAutoCollapseSeconds, 5);
    EXPECT_TRUE(rt.isAutoCollapsePending());
    EXPECT_TRUE(waitUntil([&] { return rt.isCollapsed(); }));
    EXPECT_EQ(hidden(), (QList<std::uint32_t>{14, 15})) << "through the same collapse";

    rt.setCollapsed(false);
    EXPECT_TRUE(rt.isAutoCollapsePending());
    rt.setAutoCollapseSeconds(0);
    EXPECT_FALSE(rt.isAutoCollapsePending());
    // Longer than the 50 ms of the cancelled delay, which would have collapsed the icons by now.
    QTest::qWait(80);
    EXPECT_FALSE(rt.isCollapsed());

    // The same value again stores it and starts the delay over.
    rt.setAutoCollapseSeconds(20); // 200 ms
    // 120 of the 200 ms pass before the same value is set again.
    QTest::qWait(120);
    const QDateTime stamp = QDateTime::fromSecsSinceEpoch(1'600'000'000, Qt::UTC);
    // An old stamp in the file, so that the next assignment shows as a save although the value is
    // the same.
    m.h.writeSettings([&](AppSettings& s) { s.updatedAt = stamp; });
    rt.setAutoCollapseSeconds(20);
    QElapsedTimer sinceRestart;
    sinceRestart.start();
    EXPECT_NE(m.h.settingsOnDisk().updatedAt, stamp);
    // 120 + 140 = 260 ms since the first assignment, past its 200 ms, but only 140 ms into the new
    // delay.
    QTest::qWait(140);
    // Only while the new delay cannot have run out: a loaded machine may be slow to get here.
    if (sinceRestart.elapsed() < 200) {
        EXPECT_FALSE(rt.isCollapsed()) << "the first delay would have ended 80 ms after the restart";
    }
    EXPECT_TRUE(waitUntil([&] { return rt.isCollapsed(); }));

    // Below 1 is off.
    rt.setCollapsed(false);
    rt.setAutoCollapseSeconds(-4);
    EXPECT_EQ(rt.autoCollapseSeconds(), 0);
    EXPECT_FALSE(rt.isAutoCollapsePending());
}

// One move from the old preference keys to the settings file: what the old keys held, what the
// file held, then what the runtime should report and whether the file was saved.
struct LegacyCase {
    const char* name;
    // Empty means the key is absent. A QVariant, because the old value may be a number or a text.
    std::optional<QVariant> oldSeconds;
    std::optional<QVariant> oldStartCollapsed;
    std::int64_t storedSeconds;
    bool storedStartCollapsed;
    std::int64_t seconds;
    bool startCollapsed;
    bool fileRewritten;
};

// An old value is taken if it says something and the file still has the default: 10 over 0 gives
// 10, 10 over 30 stays 30. The old keys go in either case, while the file is saved only when a
// value was taken; a stored -5 just reads as 0.
TEST(MenuBarLegacy, OldValuesAreTakenOnlyOverDefaultsAndTheKeysGo)
{
    const LegacyCase cases[] = {
        {"10 over 0", 10, std::nullopt, 0, false, 10, false, true},
        {"10 over 30", 10, std::nullopt, 30, false, 30, false, false},
        {"0 is dropped", 0, std::nullopt, 0, false, 0, false, false},
        {"negative is dropped", -3, std::nullopt, 0, false, 0, false, false},
        {"as text", QStringLiteral("15"), std::nullopt, 0, false, 15, false, true},
        {"start collapsed true", std::nullopt, true, 0, false, 0, true, true},
        {"start collapsed false", std::nullopt, false, 0, false, 0, false, false},
        {"both", 5, true, 0, false, 5, true, true},
        {"a stored negative reads as 0", std::nullopt, std::nullopt, -5, false, 0, false, false},
    };
    for (const LegacyCase& c : cases) {
        test::MenuBarHarness m;
        const QDateTime stamp = QDateTime::fromSecsSinceEpoch(1'600'000'000, Qt::UTC);
        m.h.writeSettings([&](AppSettings& s) {
            s.menuBarAutoCollapseSeconds = c.storedSeconds;
            s.menuBarStartCollapsed = c.storedStartCollapsed;
            s.updatedAt = stamp;
        });
        // The old keys are filled in before make(), because the runtime has dealt with them by the
        // time it returns.
        auto defaults = std::make_unique<FakePreferenceStore>();
        if (c.oldSeconds)
            defaults->setValue(MenuBarManagerModuleRuntime::legacyAutoCollapseKey, *c.oldSeconds);
        if (c.oldStartCollapsed)
            defaults->setValue(MenuBarManagerModuleRuntime::legacyStartCollapsedKey, *c.oldStartCollapsed);
        MenuBarManagerModuleRuntime& rt = m.make(std::move(defaults));
        EXPECT_EQ(rt.autoCollapseSeconds(), c.seconds) << c.name;
        EXPECT_EQ(rt.startCollapsedOnLaunch(), c.startCollapsed) << c.name;
        EXPECT_FALSE(m.h.preferences->contains(MenuBarManagerModuleRuntime::legacyAutoCollapseKey)) << c.name;
        EXPECT_FALSE(m.h.preferences->contains(MenuBarManagerModuleRuntime::legacyStartCollapsedKey)) << c.name;
        EXPECT_EQ(m.h.settingsOnDisk().updatedAt != stamp, c.fileRewritten) << c.name;
    }
}

TEST_F(MenuBar, PaletteRowFollowsTheStateAndItsFilter)
{
    MenuBarManagerModuleRuntime& rt = make();
    QList<CommandPaletteItem> rows = rt.commandPaletteItems({});
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].id, "menubar.toggle");
    EXPECT_EQ(rows[0].title, "Menu Bar Tidy: Collapse Icons");
    EXPECT_EQ(rows[0].subtitle, "Hide tray icons beyond the separator");
    EXPECT_EQ(rows[0].sfSymbol, "chevron.right.circle");
    EXPECT_EQ(rows[0].badge, "⌃⌥M");
    // Blanks at the ends and the case of the letters do not matter.
    for (const char* query : {"tidy", " COLLAPSE ", "menu bar", "icons"})
        EXPECT_EQ(rt.commandPaletteItems(QString::fromUtf8(query)).size(), 1) << query;
    // The second word stands in the subtitle shown while expanded, and still finds nothing: the
    // subtitle is not searched.
    for (const char* query : {"awake", "separator"})
        EXPECT_TRUE(rt.commandPaletteItems(QString::fromUtf8(query)).isEmpty()) << query;

    rows[0].action();
    EXPECT_TRUE(rt.isCollapsed());
    // The row keeps the texts it was made with, so it is fetched again after the change.
    rows = rt.commandPaletteItems({});
    EXPECT_EQ(rows[0].title, "Menu Bar Tidy: Expand Hidden Icons");
    EXPECT_EQ(rows[0].subtitle, "Reveal hidden tray icons");
    EXPECT_EQ(rows[0].sfSymbol, "chevron.left.circle");
}

// The menu and a click on the chevron lead to the same toggle; the second entry asks for the
// settings window with this module selected.
TEST_F(MenuBar, TheChevronsMenuTogglesAndOpensTheModulesSettings)
{
    MenuBarManagerModuleRuntime& rt = make();
    ASSERT_EQ(rt.toggleItem()->contextMenu(), rt.contextMenu());
    const QList<QAction*> actions = rt.contextMenu()->actions();
    ASSERT_EQ(actions.size(), 2);
    EXPECT_EQ(actions[1]->text(), "Menu Bar Tidy Settings…");
    EXPECT_EQ(rt.toggleItem()->toolTip(), "Quillmoor Menu Bar Tidy (Click to toggle, Right-click for options)");
    actions[0]->trigger();
    EXPECT_TRUE(rt.isCollapsed());
    // Watches for the request alone; no window is needed to see which page was chosen.
    QSignalSpy opened(m.h.coordinator.get(), &AppCoordinator::settingsWindowRequested);
    actions[1]->trigger();
    EXPECT_EQ(opened.count(), 1);
    EXPECT_EQ(m.h.coordinator->selectedSettingsDestination(), SettingsDestination::module(ModuleID::menubar));

    // A left click toggles; the right button only opens the menu.
    emit rt.toggleItem()->activated(QSystemTrayIcon::Trigger);
    EXPECT_FALSE(rt.isCollapsed());
    emit rt.toggleItem()->activated(QSystemTrayIcon::Context);
    EXPECT_FALSE(rt.isCollapsed());
}

} // namespace
} // namespace qm
