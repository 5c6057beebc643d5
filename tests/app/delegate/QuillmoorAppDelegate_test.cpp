/*
 * Drives the application delegate through a whole session on the harness's fakes: launch,
 * onboarding, settings window, command palette, control centre popover, wake and termination. The
 * tests mostly act on the coordinator, whose requests the delegate turns into windows, and then
 * look at both the window and the coordinator's flag, since the two must agree. State that
 * launching reads, such as completed onboarding, shortcuts taken elsewhere or the clipboard
 * database, has to be set up before launch(). Some effects arrive through the event loop, so they
 * are awaited with waitUntil, while plain expectations demand that the effect is there when the
 * call returns.
 */
#include "app/App/HotkeyRecorderView.hpp"
#include "app/App/SoftWarningToastManager.hpp"
#include "app/Modules/Clipboard/ClipboardSearch.hpp"
#include "app/Modules/QuickNotes/QuickNotesModuleRuntime.hpp"
#include "app/UI/Settings/ModulePage.hpp"
#include "app/UI/Settings/StatusLine.hpp"
#include "app/coordinator/CoordinatorHarness.hpp"

#include "app/App/FloatingPanelController.hpp"
#include "app/App/QuillmoorAppDelegate.hpp"
#include "app/App/StatusItem.hpp"
#include "app/App/SystemLifecycleObserver.hpp"
#include "app/UI/CommandPaletteView.hpp"
#include "app/UI/OnboardingPermissionsView.hpp"
#include "app/UI/SettingsWindowView.hpp"
#include "core/Storage/ClipboardDB.hpp"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <gtest/gtest.h>

using namespace qm;
using qm::test::CoordinatorHarness;
using qm::test::waitUntil;

namespace {

// The order of the members matters: the delegate is built last, from the coordinator, and
// destroyed first, while the coordinator and the fakes it uses still exist.
class DelegateTest : public ::testing::Test {
protected:
    CoordinatorHarness h;
    AppCoordinator& c = h.make();
    std::unique_ptr<QuillmoorAppDelegate> delegate = std::make_unique<QuillmoorAppDelegate>(c);

    // Kept apart from construction so that a test can prepare the coordinator and the fakes first.
    void launch() { delegate->applicationDidFinishLaunching(); }
};

TEST_F(DelegateTest, LaunchingStartsTheModulesRegistersThePaletteAndShowsOnboardingOnAFirstRun)
{
    launch();
    ASSERT_NE(delegate->statusItem(), nullptr);
    QSystemTrayIcon* icon = delegate->statusItem()->trayIcon();
    ASSERT_NE(icon, nullptr) << "Qt's own tray icon when the launcher put none up";
    EXPECT_EQ(icon->contextMenu(), nullptr);
    EXPECT_FALSE(icon->icon().isNull());
    for (ModuleRuntimeProtocol* rt : c.runtimes())
        EXPECT_TRUE(rt->isRunning());
    EXPECT_TRUE(h.registered("global.commandPalette"));
    ASSERT_NE(delegate->onboardingWindow(), nullptr);
    EXPECT_TRUE(delegate->onboardingWindow()->isVisible());
    EXPECT_EQ(delegate->onboardingWindow()->width(), 560);
    // The width is fixed but the height is only a lower bound, because fonts and text lengths
    // decide how much room the texts need.
    EXPECT_GE(delegate->onboardingWindow()->height(), 460) << "taller when its texts need it";
    EXPECT_EQ(delegate->onboardingWindow()->windowTitle(), "Welcome to Quillmoor");
}

TEST_F(DelegateTest, AShortcutHeldElsewhereAtStartIsSaidAtOnce)
{
    const HotkeyDescriptor grid = *HotkeyDescriptor::parse(u"⌃⌥G");
    // Must come before launch(), which is when the shortcuts are registered and the refusal
    // arises.
    h.hotkeys->takenElsewhere(grid.keyCode, grid.modifiers);
    launch();
    ASSERT_TRUE(c.toastManager().currentMessage());
    EXPECT_TRUE(c.toastManager().isWarning());
    EXPECT_TRUE(c.toastManager().currentMessage()->contains(QStringLiteral("Ctrl+Alt+G")));
    // The refusal is kept under the module's shortcut identifier after the toast, which lets a
    // page opened later still report it.
    ASSERT_TRUE(c.hotkeyManager().refusal(QStringLiteral("module.tessel")));

    // Its settings page says so when it opens later, once: not beside the recorder again.
    c.openSettings(SettingsDestination::module(ModuleID::tessel));
    auto* page = delegate->settingsWindow()->findChild<ModulePage*>();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->shortcutWarning()->isVisibleTo(page));
    EXPECT_TRUE(page->shortcutWarning()->message().startsWith(QStringLiteral("Ctrl+Alt+G is not active")));
    // The recorder has no conflict label of its own here, so the same warning does not appear
    // twice on the page.
    EXPECT_FALSE(page->recorder()->conflictLabel());
}

TEST_F(DelegateTest, NoOnboardingOnceCompleted)
{
    c.completeOnboarding();
    launch();
    EXPECT_EQ(delegate->onboardingWindow(), nullptr);
}

TEST_F(DelegateTest, ClosingTheOnboardingWindowCompletesOnboardingOnce)
{
    launch();
    QWidget* window = delegate->onboardingWindow();
    ASSERT_TRUE(window);
    // Closing by the window frame counts as finishing: the flag goes down and the preference is
    // stored, just as with the button.
    window->close();
    EXPECT_FALSE(c.isShowingOnboarding());
    EXPECT_TRUE(h.preferences->boolValue(AppCoordinator::onboardingCompletedKey));

    // Shown again (same window) and started with its button: completes, then closes.
    h.preferences->remove(AppCoordinator::onboardingCompletedKey);
    c.openOnboarding();
    // The same pointer shows that closing only hid the window; a delegate that deleted it would
    // have to build another.
    EXPECT_EQ(delegate->onboardingWindow(), window);
    EXPECT_TRUE(window->isVisible());
    auto* start = window->findChild<QAbstractButton*>("getStartedButton");
    ASSERT_TRUE(start);
    start->click();
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(c.isShowingOnboarding());
    EXPECT_TRUE(h.preferences->boolValue(AppCoordinator::onboardingCompletedKey));
}

TEST_F(DelegateTest, TheSettingsWindowIsMadeOnceReusedAndRetitled)
{
    launch();
    c.openSettings(SettingsDestination::general());
    QWidget* window = delegate->settingsWindow();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->size(), QSize(880, 600));
    EXPECT_EQ(window->minimumSize(), QSize(820, 560));
    EXPECT_EQ(window->windowTitle(), "Settings");
    EXPECT_TRUE(window->findChild<SettingsWindowView*>());

    window->close();
    // Called without a destination, it keeps the selection, so the general page chosen above must
    // still be current.
    c.openSettings();
    EXPECT_EQ(delegate->settingsWindow(), window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(c.selectedSettingsDestination(), SettingsDestination::general()); // the page chosen last

    // Both windows follow the language, and every later change too.
    c.setLanguage(AppLanguage::de);
    EXPECT_TRUE(waitUntil([&] { return window->windowTitle() == "Einstellungen"; }));
    EXPECT_TRUE(waitUntil([&] { return delegate->onboardingWindow()->windowTitle() == "Willkommen bei Quillmoor"; }));
    // A second change shows that the title keeps following the language and was not updated just
    // once.
    c.setLanguage(AppLanguage::fr);
    EXPECT_TRUE(waitUntil([&] { return window->windowTitle() == "Paramètres"; }));
}

TEST_F(DelegateTest, ThePaletteTogglesAndIsBuiltAfreshAtEachOpening)
{
    launch();
    FloatingPanelController* panel = delegate->commandPalettePanel();
    ASSERT_TRUE(panel);
    c.toggleCommandPalette();
    EXPECT_TRUE(c.isShowingCommandPalette());
    EXPECT_TRUE(panel->isVisible());
    ASSERT_TRUE(panel->panel());
    // A QPointer turns null when its widget is destroyed, which is how the test sees the old view
    // go; a plain pointer would dangle.
    QPointer<CommandPaletteView> first = panel->panel()->findChild<CommandPaletteView*>();
    ASSERT_TRUE(first);
    // Text left in the first view, so that the empty field of the second proves that nothing was
    // carried over.
    first->queryField()->setText("tessel");
    EXPECT_EQ(panel->panel()->size(), QSize(620, 420));

    c.toggleCommandPalette();
    EXPECT_FALSE(c.isShowingCommandPalette());
    EXPECT_FALSE(panel->isVisible());

    c.toggleCommandPalette();
    EXPECT_TRUE(waitUntil([&] { return first.isNull(); })); // replaced, not reused
    auto* second = panel->panel()->findChild<CommandPaletteView*>();
    ASSERT_TRUE(second);
    EXPECT_TRUE(second->queryField()->text().isEmpty());

    // Escape in the palette ends in the controller's dismissal, which clears the flag.
    second->queryField()->setFocus();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // Sent straight to the field, so the test does not depend on the platform giving the window
    // real keyboard focus.
    QApplication::sendEvent(second->queryField(), &escape);
    EXPECT_TRUE(waitUntil([&] { return !c.isShowingCommandPalette(); }));
}

// Return pressed during a running search is held until the results come. If the palette closes in
// between, the held key must be dropped, or the late result would paste a clip into whatever
// window is then in front. Each way of closing is tried in turn on the same delegate.
TEST_F(DelegateTest, AReturnWaitingForTheHistorySearchRunsNothingOnceThePaletteCloses)
{
    auto opened = ClipboardDB::open(std::nullopt, true);
    ASSERT_TRUE(opened.ok());
    for (const char* text : {"zebra one", "zebra two", "zebra three"}) {
        ClipboardDB::NewItem clip;
        clip.kind = ClipboardItemKind::text;
        clip.text = QString::fromLatin1(text);
        clip.createdAt = QDateTime::currentDateTimeUtc();
        ASSERT_TRUE(opened.value()->insert(clip).ok());
    }
    // Attached before launch, with ownership moved to the coordinator; the clips are inserted
    // first, while the test still holds the database.
    c.attachClipboardDatabase(std::move(opened.value()));
    launch();
    // No row (a link's web search) comes before the history's: Return waits for it.
    c.setModuleEnabled(false, ModuleID::quicklink);
    FloatingPanelController* panel = delegate->commandPalettePanel();
    ASSERT_TRUE(panel);
    // Makes sure the clipboard module offers a search at all, as there would be nothing for Return
    // to wait for without one.
    auto* search = dynamic_cast<ClipboardSearch*>(c.runtime(ModuleID::clipboard).commandPaletteSearch());
    ASSERT_TRUE(search);
    h.screens->setCursorLocation(QPointF(2, 2)); // outside the palette
    const auto key = [](QWidget* to, Qt::Key code) {
        QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier);
        QApplication::sendEvent(to, &press);
    };
    struct Way {
        const char* name;
        const char* query; // each its own, so that no search has answered it yet
        std::function<void(CommandPaletteView&)> close;
    };
    const Way ways[] = {
        {"Escape", "zebra one", [&](CommandPaletteView& view) { key(view.queryField(), Qt::Key_Escape); }},
        {"a click outside", "zebra two",
         [&](CommandPaletteView&) {
             h.panelWindowing->pressPointer();
             // Delivers just the calls queued for the panel. Running the whole event loop could
             // let the search finish first, and Return would then act rightly before the palette
             // closed.
             QCoreApplication::sendPostedEvents(panel, QEvent::MetaCall); // the press, not the search
         }},
        {"the hot key", "zebra three", [&](CommandPaletteView&) { c.toggleCommandPalette(); }},
    };
    // Null at first, so the wait in the first round ends at once; in later rounds it holds until
    // the previous view is destroyed, and findChild cannot return the old one.
    QPointer<CommandPaletteView> view;
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        c.toggleCommandPalette();
        ASSERT_TRUE(waitUntil([&] { return view.isNull(); })) << "the last opening's view goes";
        view = panel->panel()->findChild<CommandPaletteView*>();
        ASSERT_TRUE(view);
        view->queryField()->setText(QString::fromLatin1(way.query));
        ASSERT_TRUE(view->isSearching()) << "no event has run since the query";
        // No events are processed between setting the query and this key, so the search cannot
        // have answered yet and the key has to be held.
        key(view->queryField(), Qt::Key_Return);
        ASSERT_TRUE(view->holdsKeys());
        way.close(*view);
        EXPECT_FALSE(panel->isVisible());
        // The search ends, or the closed view goes with it once the fade is over.
        ASSERT_TRUE(waitUntil([&] { return view.isNull() || !view->isSearching(); }));
        // Looked at only after the search has ended or its view is gone, since a wrong paste would
        // happen when the results arrive.
        EXPECT_TRUE(h.clipboard->writes().isEmpty()) << "nothing pasted into the window behind";
        EXPECT_TRUE(h.eventPoster->posted().isEmpty());
        // The flag must be down before the next round, whose toggle would otherwise close the
        // palette instead of opening it.
        ASSERT_TRUE(waitUntil([&] { return !c.isShowingCommandPalette(); }));
    }
}

TEST_F(DelegateTest, ThePopoverTogglesRefreshesItsDataAndClosesForThePalette)
{
    launch();
    c.completeOnboarding();
    delegate->onboardingWindow()->hide();
    OneThingState state;
    state.text = QStringLiteral("Fresh");
    state.updatedAt = QDateTime::currentDateTimeUtc();
    // Saved after launch, so what the module loaded at its start cannot contain this text; finding
    // it below shows that opening the popover reads the data again.
    ASSERT_FALSE(h.seed.saveOneThing(state));

    delegate->toggleControlCenterPopover();
    QWidget* popover = delegate->controlCenterPopover();
    ASSERT_TRUE(popover);
    EXPECT_TRUE(popover->isVisible());
    EXPECT_EQ(popover->size(), QSize(356, 480));
    EXPECT_EQ(dynamic_cast<QuickNotesModuleRuntime&>(c.runtime(ModuleID::quicknotes)).oneThing().text, "Fresh");

    delegate->toggleControlCenterPopover();
    EXPECT_FALSE(popover->isVisible());

    // Opened a third time so that the palette has a visible popover to close.
    delegate->toggleControlCenterPopover();
    ASSERT_TRUE(popover->isVisible());
    c.toggleCommandPalette();
    EXPECT_FALSE(popover->isVisible());
}

TEST_F(DelegateTest, AWakeReachesTheModulesBeforeTheControlCentreIsRefreshed)
{
    launch();
    QStringList order;
    QObject::connect(&c, &ModuleContext::systemDidWake, [&] { order << QStringLiteral("wake"); });
    QObject::connect(&c, &ModuleContext::controlCenterRefreshRequested, [&] { order << QStringLiteral("refresh"); });
    ASSERT_TRUE(delegate->lifecycleObserver());
    emit delegate->lifecycleObserver()->didWake();
    EXPECT_TRUE(waitUntil([&] { return !order.isEmpty(); }));
    // The wait ends as soon as one entry exists, so this also demands that the refresh follows in
    // the same pass. In the other order the control centre would show what the modules held before
    // the wake.
    EXPECT_EQ(order, (QStringList{QStringLiteral("wake"), QStringLiteral("refresh")}));
    order.clear();
    emit delegate->lifecycleObserver()->dayChanged();
    EXPECT_TRUE(waitUntil([&] { return !order.isEmpty(); }));
    EXPECT_EQ(order, QStringList{QStringLiteral("refresh")}) << "a new day is no wake";
}

TEST_F(DelegateTest, TerminationStopsEveryModuleAndReleasesEveryHotKey)
{
    launch();
    delegate->applicationWillTerminate();
    for (ModuleRuntimeProtocol* rt : c.runtimes())
        EXPECT_FALSE(rt->isRunning());
    EXPECT_TRUE(c.hotkeyManager().registeredShortcuts().isEmpty());
    // Checked on the fake backend as well as in the manager: an emptied list alone would not prove
    // that the grabs were given back.
    EXPECT_TRUE(h.hotkeys->grabs().empty());

    // The callbacks do nothing once the delegate is gone.
    delegate.reset();
    // There is nothing to compare here: the coordinator outlives the delegate, and the test passes
    // if its requests do not reach a destroyed object.
    c.toggleCommandPalette();
    c.openSettings();
}

} // namespace
