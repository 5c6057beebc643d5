/*
 * Drives the keep-awake runtime through a coordinator built on fakes and checks its countdown,
 * inhibitors, toasts, stored settings, palette rows and shortcut. A test moves the clock by hand
 * and then waits for a tick, or sends a system wake, before it reads the new remainder. The fake's
 * log gives the order in which inhibitors are taken and released, its held counts what is left.
 * Settings are read back from disk, which tells a stored value from one the runtime merely keeps
 * in memory.
 */
#include "KeepAwakeHarness.hpp"

#include "app/App/HotkeyManager.hpp"
#include "app/App/SoftWarningToastManager.hpp"
#include "platform/x11/DBusPowerAssertions.hpp"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace qm {
namespace {

using Kind = FakePowerAssertions::Kind;
using test::waitUntil;

// The order of the members matters: rt and power are references into what k holds, and the fake is
// fetched after make() has set up the coordinator.
class KeepAwake : public ::testing::Test {
protected:
    test::KeepAwakeHarness k;
    KeepAwakeModuleRuntime& rt = k.make();
    FakePowerAssertions& power = k.power();

    QStringList log() const { return power.log(); }
    AppSettings onDisk() const { return k.h.settingsOnDisk(); }
};

// The table is compared by index, so the order of the presets is checked along with their texts
// and lengths.
TEST(KeepAwakePresets, SixPresetsWithTheirTextsAndDurations)
{
    struct Case {
        KeepAwakePreset preset;
        const char* raw;
        const char* title;
        const char* fullLabel;
        // Empty for the preset without an end.
        std::optional<std::int64_t> seconds;
    };
    const Case cases[] = {
        {KeepAwakePreset::min15, "min15", "15m", "15 Minutes", 900},
        {KeepAwakePreset::min30, "min30", "30m", "30 Minutes", 1800},
        {KeepAwakePreset::hour1, "hour1", "1h", "1 Hour", 3600},
        {KeepAwakePreset::hour2, "hour2", "2h", "2 Hours", 7200},
        {KeepAwakePreset::hour4, "hour4", "4h", "4 Hours", 14400},
        {KeepAwakePreset::indefinite, "indefinite", "Indefinite", "Indefinite", std::nullopt},
    };
    // Ends the test on a different count, so the loop below cannot index past the shorter list.
    ASSERT_EQ(std::size(cases), KeepAwakePresets::all.size());
    const LocalizationManager english(AppLanguage::en);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(KeepAwakePresets::all[i], c.preset);
        EXPECT_EQ(KeepAwakePresets::rawValue(c.preset), c.raw);
        EXPECT_EQ(KeepAwakePresets::fromRawValue(QString::fromLatin1(c.raw)), c.preset);
        EXPECT_EQ(KeepAwakePresets::title(c.preset, english), c.title);
        EXPECT_EQ(KeepAwakePresets::fullLabel(c.preset, english), c.fullLabel);
        EXPECT_EQ(KeepAwakePresets::durationSeconds(c.preset), c.seconds);
    }
    // A raw value has to match exactly: another case, a trailing space or a length that is not
    // offered gives no preset.
    for (const char* other : {"", "Hour1", "hour1 ", "hour3", "forever"})
        EXPECT_FALSE(KeepAwakePresets::fromRawValue(QString::fromLatin1(other))) << other;
}

TEST(KeepAwakeLoading, AStoredPresetThatNamesNoneReadsAsOneHourAndLoadingWritesAndTakesNothing)
{
    test::KeepAwakeHarness k;
    // An old stamp that a save would replace; finding it again at the end shows that the file was
    // left alone.
    const QDateTime stamp = QDateTime::fromSecsSinceEpoch(1'600'000'000, Qt::UTC);
    k.h.writeSettings([&](AppSettings& s) {
        // The capital letter makes this no preset's raw value, so it reads as the fallback of one
        // hour and not as two hours.
        s.keepAwakeDefaultPreset = QStringLiteral("Hour2");
        s.keepAwakePreventDisplaySleep = false;
        s.updatedAt = stamp;
    });
    KeepAwakeModuleRuntime& rt = k.make();
    EXPECT_EQ(rt.selectedPreset(), KeepAwakePreset::hour1);
    EXPECT_FALSE(rt.preventDisplaySleep());
    rt.reloadConfiguration();
    // A stop and a start follow the reload, so that the whole cycle is covered by the checks on
    // the file and the log.
    rt.stop();
    rt.start();
    const AppSettings onDisk = k.h.settingsOnDisk();
    EXPECT_EQ(onDisk.keepAwakeDefaultPreset, "Hour2") << "left as stored";
    EXPECT_EQ(onDisk.updatedAt, stamp) << "never saved by loading";
    EXPECT_TRUE(k.power().log().isEmpty()) << "loading never touches the inhibitors";
}

TEST_F(KeepAwake, ActivationHoldsBothInhibitorsCountsDownAndStoresThePreset)
{
    QSignalSpy tile(&rt, &ModuleRuntimeProtocol::controlCenterStateChanged);
    rt.activate(KeepAwakePreset::min15);
    EXPECT_TRUE(rt.isActive());
    EXPECT_EQ(rt.remainingPresetSeconds(), 900);
    // The system inhibitor comes first: without it keep awake does not turn on, as the refusal
    // cases show.
    EXPECT_EQ(log(), (QStringList{"take system", "take display"}));
    EXPECT_EQ(power.lastReason(), "Quillmoor Keep Awake Active");
    EXPECT_EQ(k.toast(), "Keep Awake · 15 Minutes");
    EXPECT_FALSE(k.toastIsWarning());
    EXPECT_EQ(onDisk().keepAwakeDefaultPreset, "min15");
    // The tile carries the remainder twice, as text for reading and as plain seconds.
    EXPECT_EQ(rt.controlCenterState(), (ControlCenterModuleState{true, QStringLiteral("15:00"), 900}));
    EXPECT_GE(tile.count(), 1);

    // Remaining = ceil(end − now): 1.5 s later 898.5 s are left, shown as 899.
    k.advanceSeconds(1.5);
    EXPECT_TRUE(waitUntil([&] { return rt.remainingPresetSeconds() == 899; }));
    // 1.9 s in, 898.1 s are left, which still rounds up to 899.
    k.advanceSeconds(0.4);
    EXPECT_TRUE(waitUntil([&] { return rt.remainingPresetSeconds() == 899; }));
    // 2.1 s in, 897.9 s are left, so the shown value drops to 898.
    k.advanceSeconds(0.2);
    EXPECT_TRUE(waitUntil([&] { return rt.remainingPresetSeconds() == 898; }));
}

// A second activation replaces the first: the countdown, the inhibitors, the toast and the stored
// preset are all taken from the new call.
TEST_F(KeepAwake, ActivatingAgainStartsOverWithFreshInhibitors)
{
    rt.activate(KeepAwakePreset::min15);
    k.advanceSeconds(300);
    ASSERT_TRUE(waitUntil([&] { return rt.remainingPresetSeconds() == 600; }));
    // Drops the entries of the first activation, so the log below holds the restart alone.
    power.clearLog();
    rt.activate(KeepAwakePreset::hour2);
    EXPECT_EQ(rt.remainingPresetSeconds(), 7200);
    // The old pair is let go before the new one is taken, and in the reverse order of taking.
    EXPECT_EQ(log(), (QStringList{"release display", "release system", "take system", "take display"}));
    EXPECT_EQ(k.toast(), "Keep Awake · 2 Hours");
    EXPECT_EQ(onDisk().keepAwakeDefaultPreset, "hour2");
    // Counted from the first activation, 301 s ago by now, 7200 s would leave 6899; 7199 shows
    // that the end was set anew.
    k.advanceSeconds(1);
    EXPECT_TRUE(waitUntil([&] { return rt.remainingPresetSeconds() == 7199; })) << "the end is now + 7200 s";
}

TEST_F(KeepAwake, TheEndOfTheCountdownReleasesEverythingWithTheCompletionToastOnly)
{
    rt.activate(KeepAwakePreset::min30);
    power.clearLog();
    // Exactly the length of the preset: a remainder of zero ends it, without the clock having to
    // go past the end.
    k.advanceSeconds(1800);
    ASSERT_TRUE(waitUntil([&] { return !rt.isActive(); }));
    EXPECT_EQ(log(), (QStringList{"release display", "release system"}));
    EXPECT_EQ(k.toast(), "Keep Awake timer completed");
    EXPECT_FALSE(rt.remainingPresetSeconds());
    EXPECT_FALSE(rt.isTicking());
    // Once off, the tile has neither a text nor seconds.
    EXPECT_EQ(rt.controlCenterState(), (ControlCenterModuleState{false, std::nullopt, std::nullopt}));
    EXPECT_EQ(rt.selectedPreset(), KeepAwakePreset::min30);
}

// The primary action has no preset of its own: it turns on with the selected one, and a second
// call turns off.
TEST_F(KeepAwake, TheToggleTurnsOnWithTheSelectedPresetAndOffWithItsToast)
{
    rt.setSelectedPreset(KeepAwakePreset::hour4);
    rt.triggerPrimaryAction();
    EXPECT_EQ(rt.remainingPresetSeconds(), 14400);
    EXPECT_EQ(k.toast(), "Keep Awake · 4 Hours");
    power.clearLog();
    rt.triggerPrimaryAction();
    EXPECT_FALSE(rt.isActive());
    EXPECT_EQ(log(), (QStringList{"release display", "release system"})) << "display first, then system";
    EXPECT_EQ(k.toast(), "Keep Awake Off");

    // stop() while on: off without a toast.
    rt.triggerPrimaryAction();
    // The activation's own toast is taken away first, so one found after stop() could come from
    // nothing but stop().
    k.h.coordinator->toastManager().dismiss();
    rt.stop();
    EXPECT_FALSE(rt.isActive());
    EXPECT_EQ(power.held(Kind::system) + power.held(Kind::display), 0);
    EXPECT_FALSE(k.toast());
}

// The two inhibitors do not weigh the same. A refused system inhibitor keeps the runtime off with
// nothing held, even where the display one would have been granted; a refused display inhibitor
// leaves it on with the system one alone. Both outcomes are said in a warning toast.
TEST(KeepAwakeRefusals, RefusedInhibitorsAreSaidInTheUILanguageAndNeverShownAsActive)
{
    using Reason = PowerAssertionError::Reason;
    struct Case {
        const char* name;
        AppLanguage language;
        // Empty means that the fake grants this inhibitor.
        std::optional<PowerAssertionError> system;
        std::optional<PowerAssertionError> display;
        bool active;
        int systemHeld;
        int displayHeld;
        // Compared with the whole toast, not just its beginning.
        const char* toastStart;
    };
    // With both refused, the toast names the system reason alone, since that is the one that kept
    // it from starting.
    const Case cases[] = {
        {"no logind", AppLanguage::en, PowerAssertionError{Reason::logindMissing}, std::nullopt, false, 0, 0,
         "Keep Awake could not start: logind is not running"},
        {"neither service", AppLanguage::en, PowerAssertionError{Reason::logindMissing},
         PowerAssertionError{Reason::noScreenSaver}, false, 0, 0, "Keep Awake could not start: logind is not running"},
        {"no screen saver", AppLanguage::en, std::nullopt, PowerAssertionError{Reason::noScreenSaver}, true, 1, 0,
         "Keep Awake is on, but the display may still sleep: no screen-saver service runs and the X server cannot "
         "be asked"},
        {"no logind, in German", AppLanguage::de, PowerAssertionError{Reason::logindMissing}, std::nullopt, false, 0, 0,
         "Wach bleiben konnte nicht starten: logind läuft nicht"},
        // The service's own words go on as it sent them.
        {"logind says no, in German", AppLanguage::de,
         PowerAssertionError{Reason::logindRefused, QStringLiteral("Access denied")}, std::nullopt, false, 0, 0,
         "Wach bleiben konnte nicht starten: logind hat abgelehnt: Access denied"},
        {"the screen saver says no, in Russian", AppLanguage::ru, std::nullopt,
         PowerAssertionError{Reason::screenSaverRefused, QStringLiteral("Inhibit is not allowed")}, true, 1, 0,
         "«Не засыпать» включено, но экран всё равно может погаснуть: хранитель экрана отказал: Inhibit is not "
         "allowed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::KeepAwakeHarness k;
        // The language is written before make(), so that the runtime's coordinator starts with it.
        k.h.writeSettings([&](AppSettings& settings) { settings.language = c.language; });
        KeepAwakeModuleRuntime& rt = k.make();
        // Set after make() and before the activation, which is the first call to ask for
        // inhibitors.
        k.power().setFailure(Kind::system, c.system);
        k.power().setFailure(Kind::display, c.display);
        rt.activate(KeepAwakePreset::hour1);
        EXPECT_EQ(rt.isActive(), c.active);
        EXPECT_EQ(rt.controlCenterState()->isActive, c.active);
        EXPECT_EQ(rt.isTicking(), c.active);
        EXPECT_EQ(k.power().held(Kind::system), c.systemHeld);
        EXPECT_EQ(k.power().held(Kind::display), c.displayHeld);
        // A missing toast becomes an empty text, which fails the comparison below instead of
        // ending in a read of an empty optional.
        const QString toast = k.toast().value_or(QString());
        EXPECT_EQ(toast, QString::fromUtf8(c.toastStart)) << toast.toStdString();
        EXPECT_TRUE(k.toastIsWarning());
    }
}

// The desktop's own services where there is no system bus, as on a machine without one:
// the reason is the program's, so it is in the UI language too.
TEST(KeepAwakeRefusals, WithoutASystemBusTheToastSaysWhyInGerman)
{
    test::KeepAwakeHarness k;
    k.h.writeSettings([](AppSettings& settings) { settings.language = AppLanguage::de; });
    KeepAwakeModuleRuntime& rt = k.make();
    // A QDBusConnection looked up by a name under which none was opened is not connected, so this
    // stands for a machine without the bus.
    const auto noBus = [] { return QDBusConnection(QStringLiteral("qm-no-bus")); };
    // Put in after the runtime was made: the activation has to go through whatever the platform
    // holds at that moment.
    k.h.coordinator->platform().powerAssertions = std::make_unique<DBusPowerAssertions>(noBus, noBus);
    rt.activate(KeepAwakePreset::hour1);
    EXPECT_FALSE(rt.isActive());
    const QString toast = k.toast().value_or(QString());
    EXPECT_EQ(toast,
              QStringLiteral("Wach bleiben konnte nicht starten: es gibt keinen Systembus, um logind zu erreichen"))
        << toast.toStdString();
}

// Inhibitors that were granted once can be refused when they are retaken. The runtime then turns
// off as a whole, and the refusal is not remembered: the next activation asks again.
TEST_F(KeepAwake, ARefusalWhileOnTurnsItOffAndTheNextActivationTriesAgain)
{
    rt.activate(KeepAwakePreset::hour1);
    power.setFailure(Kind::system, PowerAssertionError{PowerAssertionError::Reason::logindMissing});
    // Changing the switch while on releases and retakes the inhibitors, so the refusal set just
    // above is met here without another activate().
    rt.setPreventDisplaySleep(false);
    EXPECT_FALSE(rt.isActive());
    EXPECT_FALSE(rt.isTicking());
    EXPECT_EQ(power.held(Kind::system) + power.held(Kind::display), 0);
    EXPECT_TRUE(k.toastIsWarning());

    power.setFailure(Kind::system, std::nullopt);
    rt.activate(KeepAwakePreset::hour1);
    EXPECT_TRUE(rt.isActive());
    EXPECT_EQ(power.held(Kind::system), 1);
}

// Each assignment is stored, even of the value already set, and while on each one also releases
// and retakes the inhibitors.
TEST_F(KeepAwake, TheDisplaySwitchStoresEveryAssignmentAndRetakesBothWhileOn)
{
    const QDateTime stamp = QDateTime::fromSecsSinceEpoch(1'600'000'000, Qt::UTC);
    // Puts an old stamp into the file, so that a later save shows as a different one.
    auto stampFile = [&] { k.h.writeSettings([&](AppSettings& s) { s.updatedAt = stamp; }); };

    stampFile();
    rt.setPreventDisplaySleep(true); // the current value, while off
    EXPECT_NE(onDisk().updatedAt, stamp) << "stored although unchanged";
    EXPECT_TRUE(log().isEmpty()) << "nothing to retake while off";

    rt.activate(KeepAwakePreset::hour1);
    power.clearLog();
    // The activation stored its preset in the same file, so the old stamp is put back before the
    // next assignment is checked.
    stampFile();
    rt.setPreventDisplaySleep(true);
    EXPECT_NE(onDisk().updatedAt, stamp);
    EXPECT_EQ(log(), (QStringList{"release display", "release system", "take system", "take display"}));

    // With the display left out, the retake ends with the system inhibitor alone; turning the
    // switch back on brings the second one back.
    rt.setPreventDisplaySleep(false);
    EXPECT_FALSE(onDisk().keepAwakePreventDisplaySleep);
    EXPECT_EQ(power.held(Kind::system), 1);
    EXPECT_EQ(power.held(Kind::display), 0);
    rt.setPreventDisplaySleep(true);
    EXPECT_EQ(power.held(Kind::display), 1);
    EXPECT_EQ(rt.remainingPresetSeconds(), 3600) << "the countdown goes on";
}

TEST_F(KeepAwake, AReloadThatChangesTheDisplayChoiceRetakesTheInhibitorsAndKeepsTheCountdown)
{
    rt.activate(KeepAwakePreset::hour1);
    // Ten seconds in, so a countdown wrongly started over by the reload would read 3600 and not
    // 3590.
    k.advanceSeconds(10);
    ASSERT_TRUE(waitUntil([&] { return rt.remainingPresetSeconds() == 3590; }));
    // Written through the coordinator and not through the runtime's setters, as a change made
    // elsewhere would be.
    k.h.coordinator->writeSettings([](AppSettings& s) {
        s.keepAwakePreventDisplaySleep = false;
        s.keepAwakeDefaultPreset = QStringLiteral("min15");
    });
    rt.reloadConfiguration();
    EXPECT_EQ(power.held(Kind::display), 0);
    EXPECT_EQ(power.held(Kind::system), 1);
    // The new preset is selected for the next activation, while the running hour keeps its own
    // end.
    EXPECT_EQ(rt.selectedPreset(), KeepAwakePreset::min15);
    EXPECT_EQ(rt.remainingPresetSeconds(), 3590);
}

TEST_F(KeepAwake, IndefiniteHasNoCountdownNoTimerAndIgnoresAWake)
{
    rt.activate(KeepAwakePreset::indefinite);
    EXPECT_TRUE(rt.isActive());
    EXPECT_FALSE(rt.remainingPresetSeconds());
    EXPECT_FALSE(rt.isTicking()) << "nothing to count: no wake-ups";
    EXPECT_EQ(rt.controlCenterState(), (ControlCenterModuleState{true, QStringLiteral("Indefinite"), std::nullopt}));
    EXPECT_EQ(rt.commandPaletteItems({}).front().subtitle, "Indefinite");
    // Far beyond the longest timed preset of 14400 s, so an end kept by mistake would be reached
    // when the wake is noted.
    k.advanceSeconds(100'000);
    k.h.coordinator->noteSystemWake();
    EXPECT_TRUE(rt.isActive());
}

// Its toasts, rows and tile follow the UI language.
TEST_F(KeepAwake, SpeaksTheUILanguage)
{
    k.h.coordinator->localization().setLanguage(AppLanguage::ar, false);
    const QList<CommandPaletteItem> rows = rt.commandPaletteItems({});
    // The toggle comes first and the six presets follow in their own order, so row 5 is four hours
    // and row 6 the one without an end.
    ASSERT_EQ(rows.size(), 7);
    // U+2068 and U+2069 isolate the inserted text, so that its direction cannot reorder the
    // right-to-left words around it.
    EXPECT_EQ(rows[0].title, QString::fromUtf8("تشغيل البقاء مستيقظًا (\u20681 س\u2069)"));
    EXPECT_EQ(rows[5].title, QString::fromUtf8("البقاء مستيقظًا · \u20684 ساعات\u2069"));
    EXPECT_EQ(rows[5].subtitle, QString::fromUtf8("منع السكون لمدة 4 ساعات"));
    rows[6].action();
    EXPECT_EQ(rt.controlCenterState()->statusText, QString::fromUtf8("بلا حد"));
    EXPECT_EQ(k.toast(), QString::fromUtf8("البقاء مستيقظًا · \u2068بلا حد\u2069"));
    rt.triggerPrimaryAction();
    EXPECT_EQ(k.toast(), QString::fromUtf8("تم إيقاف البقاء مستيقظًا"));
}

// A system wake recomputes the remainder from the wall clock without waiting for a tick, and ends
// the countdown if its time has passed. The runtime hears wakes only between start() and stop().
TEST_F(KeepAwake, AWakeBringsTheCountdownInLineAtOnce)
{
    // A tick far away, so that only the wake can act.
    test::KeepAwakeHarness slow;
    // Built by hand, because the harness's own make() would set a tick of 5 ms. slow.runtime
    // therefore stays null, and r is used instead.
    slow.h.make();
    KeepAwakeModuleRuntime::Options options;
    options.now = [&slow] { return slow.now; };
    options.tickInterval = std::chrono::hours(1);
    auto made = std::make_unique<KeepAwakeModuleRuntime>(*slow.h.coordinator, options);
    // Taken before the pointer is moved to the coordinator; the object itself stays where it is,
    // so the reference holds.
    KeepAwakeModuleRuntime& r = *made;
    slow.h.coordinator->registerRuntime(std::move(made));

    r.activate(KeepAwakePreset::min15);
    // 900 − 600.2 leaves 299.8 s, which rounds up to 300.
    slow.advanceSeconds(600.2);
    slow.h.coordinator->noteSystemWake();
    EXPECT_EQ(r.remainingPresetSeconds(), 300);

    // 1000.2 s in all, past the end of the 900 s preset, so this wake has to finish it.
    slow.advanceSeconds(400);
    slow.h.coordinator->noteSystemWake();
    EXPECT_FALSE(r.isActive());
    EXPECT_EQ(slow.toast(), "Keep Awake timer completed");
    EXPECT_EQ(slow.power().held(Kind::system), 0);

    // Stopped, an activation still takes hold and counts down, but no wake is heard
    // until the module starts.
    r.stop();
    r.activate(KeepAwakePreset::min15);
    EXPECT_TRUE(r.isActive());
    EXPECT_TRUE(r.isTicking());
    EXPECT_EQ(slow.power().held(Kind::system), 1);
    slow.advanceSeconds(600.2);
    slow.h.coordinator->noteSystemWake();
    // Still the value from the activation: the wake went unheard and the next tick is an hour
    // away.
    EXPECT_EQ(r.remainingPresetSeconds(), 900);
    r.start();
    // The countdown begun while stopped is kept by start(), and the first wake after it brings 900
    // − 600.2 s in line as 300.
    slow.h.coordinator->noteSystemWake();
    EXPECT_EQ(r.remainingPresetSeconds(), 300);
}

// Besides the texts of the rows, this checks how a query picks them and that their actions reach
// the runtime.
TEST_F(KeepAwake, PaletteRowsAndTheirFilter)
{
    const QList<CommandPaletteItem> all = rt.commandPaletteItems({});
    ASSERT_EQ(all.size(), 7);
    EXPECT_EQ(all[0].id, "keepawake.toggle");
    // In brackets stands the short title of the preset that the toggle would use.
    EXPECT_EQ(all[0].title, "Turn On Keep Awake (1h)");
    EXPECT_EQ(all[0].subtitle, "Prevent display & system sleep");
    EXPECT_EQ(all[0].sfSymbol, "cup.and.saucer");
    EXPECT_EQ(all[0].badge, "⌃⌥K");
    EXPECT_EQ(all[1].id, "keepawake.preset.min15");
    EXPECT_EQ(all[5].title, "Keep Awake · 4 Hours");
    EXPECT_EQ(all[5].subtitle, "Activate sleep prevention for 4 hours");
    EXPECT_EQ(all[5].sfSymbol, "timer");
    EXPECT_FALSE(all[5].badge);

    // Gives the ids of the rows that a query leaves, in their order.
    auto ids = [&](const QString& query) {
        QStringList found;
        for (const CommandPaletteItem& row : rt.commandPaletteItems(query))
            found << row.id;
        return found;
    };
    // A query of blanks counts as none and leaves each row in.
    EXPECT_EQ(ids(QStringLiteral("  ")).size(), 7);
    // The word is in neither the title nor the subtitle, so a row also answers to words it does
    // not show.
    EXPECT_EQ(ids(QStringLiteral("caffeine")), QStringList{"keepawake.toggle"});
    EXPECT_EQ(ids(QStringLiteral("timer")).size(), 6);
    EXPECT_FALSE(ids(QStringLiteral("timer")).contains("keepawake.toggle"));
    // Blanks at the ends and the case of the letters are ignored.
    EXPECT_EQ(ids(QStringLiteral(" 4 HOURS ")), QStringList{"keepawake.preset.hour4"});
    EXPECT_EQ(ids(QStringLiteral("minutes")), (QStringList{"keepawake.preset.min15", "keepawake.preset.min30"}));

    // The rows act on the runtime.
    all[2].action();
    EXPECT_EQ(rt.remainingPresetSeconds(), 1800);
    // Rows are copies made for the state at the time of asking. Those in all still carry the texts
    // for off, so the toggle is fetched again.
    const CommandPaletteItem toggle = rt.commandPaletteItems({}).front();
    EXPECT_EQ(toggle.title, "Turn Off Keep Awake");
    EXPECT_EQ(toggle.subtitle, "30:00");
    EXPECT_EQ(toggle.sfSymbol, "cup.and.saucer.fill");
    toggle.action();
    EXPECT_FALSE(rt.isActive());
}

// A shortcut that cannot be had is reported when the module starts, but does not keep it from
// running. A stored text that gives no usable shortcut, or an empty one, passes without a toast.
TEST(KeepAwakeHotkey, AShortcutHeldElsewhereIsSaidOnStartAnUnreadableOneIsNot)
{
    struct Case {
        const char* name;
        const char* stored;
        // Two ways to lose the shortcut: another action of this program has it, or the desktop
        // refuses it. Both give the same toast.
        bool heldElsewhere;
        bool refusedByDesktop;
        std::optional<QString> toast;
    };
    const Case cases[] = {
        {"held by another", "⌃⌥K", true, false, QStringLiteral("Keep Awake shortcut conflict: Ctrl+Alt+K")},
        {"refused by the desktop", "⌃⌥K", false, true, QStringLiteral("Keep Awake shortcut conflict: Ctrl+Alt+K")},
        {"free", "⌃⌥K", false, false, std::nullopt},
        {"unreadable", "K", false, false, std::nullopt},
        {"empty", "", false, false, std::nullopt},
    };
    for (const Case& c : cases) {
        test::KeepAwakeHarness k;
        k.h.writeSettings([&](AppSettings& s) {
            s.hotkeys["keepawake"] = QString::fromUtf8(c.stored);
            // The module is off while the coordinator is made, so the shortcut can be taken before
            // the module asks for it.
            s.enabledModules.erase(ModuleID::keepawake);
        });
        k.make();
        if (c.refusedByDesktop) {
            const auto shortcut = HotkeyDescriptor::parse(QStringLiteral("⌃⌥K"));
            k.h.hotkeys->takenElsewhere(shortcut->keyCode, shortcut->modifiers);
        }
        if (c.heldElsewhere) {
            // A result that reads as false is success here: the other action now holds the
            // shortcut.
            ASSERT_FALSE(k.h.coordinator->hotkeyManager().registerHotkey(QStringLiteral("module.other"),
                                                                         QStringLiteral("⌃⌥K"), [] {}));
        }
        // Enabling starts the runtime, which is when it tries to register its shortcut.
        k.h.coordinator->setModuleEnabled(true, ModuleID::keepawake);
        ASSERT_TRUE(k.runtime->isRunning()) << c.name;
        EXPECT_EQ(k.toast(), c.toast) << c.name;
        if (c.toast) {
            EXPECT_TRUE(k.toastIsWarning()) << c.name;
        }
    }
}

} // namespace
} // namespace qm
