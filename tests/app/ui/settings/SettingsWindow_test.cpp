/*
 * Drives the settings window through its own widgets and checks that the pages, the sidebar, the
 * coordinator and the files on disk agree. A test opens the window over a coordinator made by the
 * harness, then clicks a widget or calls the coordinator, and fetches the current page again to
 * read what it shows. Dialogs, launcher, autostart, permissions and hotkeys answer from the
 * harness, so an answer or a failure has to be queued before the click that uses it. Backups run
 * beside the UI thread: their interim state is read straight after the click, their outcome after
 * a wait. The shortcut tests build on the same fixture and compare the recorder's text, the stored
 * text and the registered keys, which may differ.
 */
#include "app/App/HotkeyRecorderView.hpp"
#include "app/App/PermissionManager.hpp"
#include "app/App/SoftWarningToastManager.hpp"
#include "app/UI/DesignSystem/PlainSymbolButton.hpp"
#include "app/UI/DesignSystem/QuietButton.hpp"
#include "app/UI/DesignSystem/QuietLabel.hpp"
#include "app/UI/DesignSystem/QuietPalette.hpp"
#include "app/UI/DesignSystem/QuietSwitch.hpp"
#include "app/UI/DesignSystem/QuietToggleRow.hpp"
#include "app/UI/PermissionsStatusListView.hpp"
#include "app/UI/Settings/GeneralPage.hpp"
#include "app/UI/Settings/LanguagePicker.hpp"
#include "app/UI/Settings/ModuleHeaderBar.hpp"
#include "app/UI/Settings/ModulePage.hpp"
#include "app/UI/Settings/OverviewPage.hpp"
#include "app/UI/Settings/PermissionsPage.hpp"
#include "app/UI/Settings/SettingsSidebarModel.hpp"
#include "app/UI/Settings/StatusLine.hpp"
#include "app/UI/SettingsWindowView.hpp"
#include "app/ui/fit/WidgetFit.hpp"
#include "app/ui/support/UiHarness.hpp"
#include "support/Patience.hpp"
#include "support/WaitUntil.hpp"

#include <QApplication>
#include <QLabel>
#include <QListView>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTest>
#include <gtest/gtest.h>

using namespace qm;
using namespace qm::test;

// Fixture that owns the harness and the window. Members are destroyed in reverse order, so the
// window goes before the harness, whose coordinator it refers to.
class Settings : public ::testing::Test {
protected:
    // Makes the coordinator first, since the window takes a reference to it. A test that opens a
    // second time resets the window beforehand; otherwise the old window would still exist while
    // the new coordinator and window are made, because the assignment destroys it last.
    void open(std::set<ModuleID> enabled = {ModuleID::tessel, ModuleID::quicklink, ModuleID::clipboard})
    {
        coordinator = &ui.make(std::move(enabled));
        window = std::make_unique<SettingsWindowView>(*coordinator);
        // The sidebar widths expected below, such as 244, hold for a window 880 wide.
        window->resize(880, 600);
        window->show();
        // Clicks and geometry need a window that is really on screen. A failed assertion here ends
        // this helper, not the test that called it.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    // The cast gives null when another kind of page is current, so a test uses it both to reach a
    // page and to check which one is shown. Ask again after navigating, as the result is the page
    // of that moment.
    template <typename Page> Page* page() const { return qobject_cast<Page*>(window->currentPage()); }
    // Rows count the category headers too, so a row is looked up by destination and not worked out
    // from the module's position.
    int row(const SettingsDestination& destination) const { return window->sidebarModel()->rowOf(destination); }
    // Clicks as a user would, through the view's own mouse handling, so that selection and routing
    // are both exercised.
    void clickRow(int row)
    {
        QListView* list = window->sidebar();
        // A row outside the visible part has a rectangle outside the viewport, and a click there
        // would miss it; the row is brought into view first.
        list->scrollTo(list->model()->index(row, 0));
        // visualRect() is in viewport coordinates, and an item view takes its mouse events on the
        // viewport, so the click goes there and not to the list itself.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualRect(list->model()->index(row, 0)).center());
    }
    int highlighted() const
    {
        const auto rows = window->sidebar()->selectionModel()->selectedRows();
        // -1 stands for no selection, which is a valid state when the coordinator has no
        // destination.
        return rows.isEmpty() ? -1 : rows.first().row();
    }
    // The next file chosen to import is a backup that is not JSON.
    void chooseBrokenBackup()
    {
        // The file lies in the harness's home. The assertion that it opens ends just this helper,
        // so callers wrap the call in ASSERT_NO_FATAL_FAILURE to stop as well.
        const QString broken = ui.home.path(QStringLiteral("broken.quillmoor-backup.json"));
        QFile file(broken);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("{ not json");
        // Closing flushes the buffered text, so the import reads the whole of it.
        file.close();
        // Queued for the next import click. With no answer queued, the dialog counts as cancelled.
        ui.dialogs->openAnswers.push_back(broken);
    }

    UiHarness ui;
    // Not owned: the harness holds the coordinator. After ui.coordinator.reset() this pointer is
    // stale until open() sets it again.
    AppCoordinator* coordinator = nullptr;
    std::unique_ptr<SettingsWindowView> window;
};

TEST_F(Settings, SidebarListsFixedPagesThenModulesByCategory)
{
    open();
    const auto& entries = window->sidebarModel()->entries();
    // Three fixed pages, four category headers and thirteen modules: 20 rows.
    ASSERT_EQ(entries.size(), 3 + 4 + 13);
    QStringList titles;
    // The first eight rows: the three pages, the first header and the four modules under it.
    for (int i = 0; i < 3 + 1 + 4; ++i)
        titles << window->sidebarModel()->index(i).data().toString();
    EXPECT_EQ(titles,
              (QStringList{QStringLiteral("Overview"), QStringLiteral("General"), QStringLiteral("Permissions"),
                           QStringLiteral("Window & Workspace"), QStringLiteral("Tessel Grid"),
                           QStringLiteral("Command Palette"), QStringLiteral("Workspaces"),
                           QStringLiteral("Window Switcher")}));
    EXPECT_EQ(entries.at(0).sfSymbol, QStringLiteral("sparkles.rectangle.stack"));
    EXPECT_EQ(entries.at(2).sfSymbol, QStringLiteral("hand.raised"));
    // Row 3 is the first category header, which must not be selectable since it leads to no page.
    EXPECT_FALSE(window->sidebarModel()->flags(window->sidebarModel()->index(3)).testFlag(Qt::ItemIsSelectable));
    EXPECT_GE(window->minimumWidth(), 820);
    EXPECT_GE(window->minimumHeight(), 560);
    // The width limits belong to the column around the list, not to the list view.
    const QWidget* column = window->sidebar()->parentWidget();
    EXPECT_EQ(column->minimumWidth(), 220);
    EXPECT_EQ(column->maximumWidth(), 280);
    EXPECT_EQ(column->width(), 244) << "the ideal width at 880 wide";
}

// The sidebar sits at the reading start, wholly inside the window, and moves as the
// language changes.
TEST_F(Settings, TheSidebarStaysInsideTheWindowOnTheSideTheLanguageReadsFrom)
{
    open();
    const QWidget* column = window->sidebar()->parentWidget();
    // Measured anew at each call, in window coordinates, because the column changes sides with the
    // language.
    const auto sidebarAt = [&] { return QRect(column->mapTo(window.get(), QPoint(0, 0)), column->size()); };
    // Arabic comes twice so that the move is checked in both directions, not just from the opening
    // language.
    for (const AppLanguage language : {AppLanguage::ar, AppLanguage::en, AppLanguage::ar}) {
        SCOPED_TRACE(rawValue(language).toStdString());
        coordinator->localization().setLanguage(language, false);
        // Delivers the posted layout events, so the geometry read next is that of the new
        // language.
        QApplication::sendPostedEvents();
        const QRect sidebar = sidebarAt();
        EXPECT_TRUE(window->rect().contains(sidebar)) << sidebar.x() << "+" << sidebar.width();
        EXPECT_EQ(sidebar.width(), 244);
        // QRect::right() is left plus width minus one. In a window 880 wide, a column 244 wide on
        // the right starts at 636 and ends at 879, the same value as the window's own right().
        if (language == AppLanguage::ar)
            EXPECT_EQ(sidebar.right(), window->rect().right());
        else
            EXPECT_EQ(sidebar.left(), 0);
    }
}

// Every title of the sidebar shows whole: the sidebar opens as wide as its longest title
// needs within its bounds (English keeps its ideal width), and a title longer still, or
// one in a sidebar dragged narrower or wider, wraps and its row grows.
TEST_F(Settings, SidebarTitlesShowWholeAtEveryWidthInEveryLanguage)
{
    open();
    QWidget* column = window->sidebar()->parentWidget();
    auto* splitter = qobject_cast<QSplitter*>(column->parentWidget());
    ASSERT_NE(splitter, nullptr);
    // Gives the sidebar a width and the rest to the page. The handle's width is taken off so that
    // the sizes add up to the room there is; otherwise the splitter would share out the difference
    // and miss the width asked for. With 880 px and a handle of 4, a sidebar of 220 leaves 656.
    const auto resizeSidebar = [&](int width) {
        QList<int> sizes = {width, splitter->width() - splitter->handleWidth() - width};
        // setSizes() goes by index, and the column is not always the splitter's first widget.
        if (splitter->indexOf(column) != 0)
            std::reverse(sizes.begin(), sizes.end());
        splitter->setSizes(sizes);
    };
    QStringList found;
    // Keeps the last list of misfits outside the lambda, so that a wait that runs out can still
    // name the titles that did not fit.
    const auto fits = [&] {
        found = misfits(*column);
        return found.isEmpty();
    };
    for (const AppLanguage language : supportedLanguages()) {
        SCOPED_TRACE(rawValue(language).toStdString());
        coordinator->localization().setLanguage(language, false);
        QApplication::sendPostedEvents();
        // Read before the loop below resizes anything. That loop ends at the maximum width, so a
        // language after the first passes the English check only if the change of language sets
        // the width anew.
        const int opening = column->width();
        EXPECT_GE(opening, SettingsWindowView::sidebarIdealWidth);
        EXPECT_LE(opening, SettingsWindowView::sidebarMaximumWidth);
        if (language == AppLanguage::en) {
            EXPECT_EQ(opening, SettingsWindowView::sidebarIdealWidth);
        }
        for (const int width :
             {opening, SettingsWindowView::sidebarMinimumWidth, SettingsWindowView::sidebarMaximumWidth}) {
            resizeSidebar(width);
            // The splitter holds a widget to its minimum and maximum; the titles are judged only
            // once the column really has the width asked for.
            ASSERT_EQ(column->width(), width);
            // Rows grow over later events once a title wraps, so the check is repeated until it
            // passes or the wait ends.
            EXPECT_TRUE(waitUntil(fits)) << width << " px: " << found.join(QLatin1Char('\n')).toStdString();
        }
    }
}

// Clicks must reach the coordinator, and a destination set on the coordinator must reach both the
// page and the highlight.
TEST_F(Settings, RoutingFollowsTheCoordinatorBothWays)
{
    open();
    EXPECT_NE(page<OverviewPage>(), nullptr);
    EXPECT_EQ(highlighted(), row(SettingsDestination::overview()));

    clickRow(row(SettingsDestination::general()));
    EXPECT_EQ(coordinator->selectedSettingsDestination(), SettingsDestination::general());
    EXPECT_NE(page<GeneralPage>(), nullptr);

    clickRow(row(SettingsDestination::module(ModuleID::clipboard)));
    ASSERT_NE(page<ModulePage>(), nullptr);
    EXPECT_EQ(page<ModulePage>()->moduleID(), ModuleID::clipboard);

    coordinator->openSettings(SettingsDestination::permissions());
    EXPECT_NE(page<PermissionsPage>(), nullptr);
    EXPECT_EQ(highlighted(), row(SettingsDestination::permissions()));

    // An empty destination differs from the overview's own: the same page is shown, but no row is
    // selected.
    coordinator->setSelectedSettingsDestination(std::nullopt);
    EXPECT_NE(page<OverviewPage>(), nullptr) << "no selection shows the overview";
    EXPECT_EQ(highlighted(), -1) << "and highlights nothing";
}

// A page chosen in the sidebar opens at its top, however far down the page before it was.
TEST_F(Settings, APageChosenInTheSidebarOpensAtItsTop)
{
    open({ModuleID::clipboard, ModuleID::quicknotes});
    // At the smallest size the pages are taller than the view, which gives the bar something to
    // scroll.
    window->resize(window->minimumSize());
    QScrollBar* bar = window->detail()->verticalScrollBar();
    // Runs the pending layout requests of every widget, then asks whether the page overflows. A
    // bar whose maximum is 0 can only stand at 0, and the check for the top would then prove
    // nothing.
    const auto laidOut = [&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        return bar->maximum() > 0;
    };
    // From the overview, each page taller than the window.
    for (const SettingsDestination& next :
         {SettingsDestination::module(ModuleID::clipboard), SettingsDestination::module(ModuleID::quicknotes),
          SettingsDestination::overview()}) {
        SCOPED_TRACE(row(next));
        ASSERT_TRUE(waitUntil(laidOut)) << "the page before is taller than the window";
        bar->setValue(bar->maximum());
        clickRow(row(next));
        ASSERT_TRUE(waitUntil(laidOut));
        EXPECT_EQ(bar->value(), 0);
        // Checks where the page really stands, not just the bar's value. At the top it begins 20
        // px below the viewport's edge; scrolled down by 100 it would be at -80.
        EXPECT_EQ(window->currentPage()->mapTo(window->detail()->viewport(), QPoint()).y(), 20);
    }
}

TEST_F(Settings, ModuleRowsShowTheEnabledState)
{
    open({ModuleID::tessel});
    // The index is kept across the switch, and data() is asked anew each time, so the second
    // reading shows the model's current state. This relies on the row staying where it is when a
    // module is enabled.
    const QModelIndex clipboard = window->sidebarModel()->index(row(SettingsDestination::module(ModuleID::clipboard)));
    EXPECT_FALSE(clipboard.data(SettingsSidebarModel::EnabledRole).toBool());
    coordinator->openSettings(SettingsDestination::module(ModuleID::clipboard));
    // The page of a disabled module can be opened, and its switch has to reach the registry, the
    // sidebar's model and the runtime.
    page<ModulePage>()->header()->enabledSwitch()->click();
    EXPECT_TRUE(coordinator->moduleRegistry().isEnabled(ModuleID::clipboard));
    EXPECT_TRUE(clipboard.data(SettingsSidebarModel::EnabledRole).toBool());
    EXPECT_TRUE(coordinator->runtime(ModuleID::clipboard).isRunning());
    EXPECT_EQ(highlighted(), row(SettingsDestination::module(ModuleID::clipboard))) << "stays selected";
}

TEST_F(Settings, PageColumnIsAtMost740Wide)
{
    open();
    window->resize(1600, 700);
    // A resize may take effect after a few events, so the width is waited for before the page is
    // measured.
    QTRY_COMPARE(window->width(), 1600);
    QTRY_VERIFY(window->currentPage()->width() > 0);
    // The page itself stays 40 px under the limit: a limit of 740 leaves it at most 700.
    EXPECT_LE(window->currentPage()->width(), SettingsWindowView::pageMaximumWidth - 40);
}

TEST_F(Settings, OverviewListsEveryModuleAndItsChevronOpensThePage)
{
    open({ModuleID::tessel});
    OverviewPage* overview = page<OverviewPage>();
    ASSERT_NE(overview, nullptr);
    ASSERT_EQ(overview->moduleChevrons().size(), 13);
    ASSERT_NE(overview->mailButton(), nullptr);
    EXPECT_EQ(overview->mailButton()->toolTip(), QStringLiteral("support@quillmoor.app"));
    EXPECT_EQ(OverviewPage::linkText(QUrl(QStringLiteral("https://quillmoor.app/x"))), QStringLiteral("quillmoor.app"));
    overview->moduleChevrons().at(3)->click(); // snippets, disabled
    ASSERT_NE(page<ModulePage>(), nullptr);
    EXPECT_EQ(page<ModulePage>()->moduleID(), ModuleID::snippets);

    // The chevron has led to another page, so the overview is fetched again below and the earlier
    // pointer is not used.
    coordinator->openSettings(SettingsDestination::overview());
    page<OverviewPage>()->enableAllButton()->click();
    EXPECT_EQ(coordinator->moduleRegistry().enabledModules().size(), 13u);
    page<OverviewPage>()->websiteButton()->click();
    ASSERT_EQ(ui.launcher->openedURLs().size(), 1);
    // No message after a success, so the one expected further down can only come from the failed
    // launch.
    EXPECT_FALSE(coordinator->toastManager().currentMessage());

    // A link the desktop cannot open says so.
    ui.launcher->failNext(
        LaunchError{LaunchError::Reason::refused, QStringLiteral("https://quillmoor.app"), QStringLiteral("no browser")});
    page<OverviewPage>()->websiteButton()->click();
    // Fatal, because the message is dereferenced below.
    ASSERT_TRUE(coordinator->toastManager().currentMessage());
    EXPECT_TRUE(coordinator->toastManager().isWarning());
    EXPECT_EQ(*coordinator->toastManager().currentMessage(),
              QStringLiteral("“https://quillmoor.app” could not be opened: no browser"));
}

TEST_F(Settings, GeneralLanguageNamesTheResolvedLanguage)
{
    open();
    coordinator->openSettings(SettingsDestination::general());
    GeneralPage* general = page<GeneralPage>();
    ASSERT_NE(general, nullptr);
    // The choice has to arrive in three places: the running localization, the file on disk and the
    // coordinator's cached settings.
    general->languagePicker()->choose(AppLanguage::de);
    EXPECT_EQ(coordinator->localization().currentLanguage(), AppLanguage::de);
    EXPECT_EQ(ui.onDisk().loadAppSettings().language, AppLanguage::de) << "saved";
    EXPECT_EQ(coordinator->cachedSettings().language, AppLanguage::de);

    // The picker keeps the choice, System, while the label names the language it resolves to,
    // which the harness makes English.
    page<GeneralPage>()->languagePicker()->choose(AppLanguage::system);
    EXPECT_EQ(page<GeneralPage>()->languagePicker()->text(), QStringLiteral("System"));
    EXPECT_EQ(page<GeneralPage>()->resolvedLanguageLabel()->text(), QStringLiteral("English")) << "never System";
}

TEST_F(Settings, BackupStatusLineShowsTheLastOutcome)
{
    open();
    coordinator->openSettings(SettingsDestination::general());
    EXPECT_FALSE(page<GeneralPage>()->backupStatus()->isVisibleTo(window.get())) << "absent on a fresh start";

    // No answer is queued yet, and giving up the dialog leaves no outcome to report.
    page<GeneralPage>()->importButton()->click(); // cancelled
    EXPECT_FALSE(page<GeneralPage>()->backupStatus()->isVisibleTo(window.get()));

    ASSERT_NO_FATAL_FAILURE(chooseBrokenBackup());
    page<GeneralPage>()->importButton()->click();
    StatusLine* status = page<GeneralPage>()->backupStatus();
    // Read beside the UI thread: meanwhile the line says so and no other backup starts.
    EXPECT_TRUE(coordinator->isImportingBackup());
    EXPECT_EQ(status->message(), QStringLiteral("Importing the backup…"));
    EXPECT_FALSE(page<GeneralPage>()->importButton()->isEnabled());
    EXPECT_FALSE(page<GeneralPage>()->exportButton()->isEnabled());
    // The checks above must come straight after the click: once the wait runs the event loop, the
    // import may be over. A broken file still has to end the import and enable both buttons again.
    ASSERT_TRUE(waitUntil([this] { return !coordinator->isImportingBackup(); }, qm::test::patienceMs));
    EXPECT_TRUE(page<GeneralPage>()->importButton()->isEnabled());
    EXPECT_TRUE(page<GeneralPage>()->exportButton()->isEnabled());
    ASSERT_TRUE(status->isVisibleTo(window.get()));
    EXPECT_EQ(status->symbolName(), QStringLiteral("exclamationmark.triangle"));
    // The colour is derived from the window's palette, so the comparison holds whichever palette
    // is in use.
    EXPECT_EQ(status->currentColor(), QuietPalette::critical(window->palette()));

    ui.dialogs->saveAnswers.push_back(ui.home.path(QStringLiteral("out.quillmoor-backup.json")));
    // A button that is disabled loses the keyboard focus. It gets the focus here so that its
    // return after the export can be checked.
    page<GeneralPage>()->exportButton()->setFocus();
    page<GeneralPage>()->exportButton()->click();
    // Written beside the UI thread: meanwhile the line says so and no other backup starts.
    EXPECT_EQ(status->message(), QStringLiteral("Exporting the backup…"));
    EXPECT_FALSE(page<GeneralPage>()->importButton()->isEnabled());
    EXPECT_FALSE(page<GeneralPage>()->exportButton()->isEnabled());
    ASSERT_TRUE(waitUntil([this] { return !coordinator->isExportingBackup(); }, qm::test::patienceMs));
    EXPECT_TRUE(page<GeneralPage>()->exportButton()->isEnabled());
    EXPECT_EQ(window->focusWidget(), page<GeneralPage>()->exportButton()) << "the keyboard is back on the button";
    EXPECT_EQ(status->message(), QStringLiteral("Backup saved successfully"));
    EXPECT_EQ(status->symbolName(), QStringLiteral("checkmark.circle"));
    EXPECT_EQ(status->currentColor(), QuietPalette::positive(window->palette()));
}

TEST_F(Settings, TheLastBackupOutcomeFollowsTheUILanguage)
{
    open();
    coordinator->openSettings(SettingsDestination::general());
    ui.dialogs->saveAnswers.push_back(ui.home.path(QStringLiteral("out.quillmoor-backup.json")));
    page<GeneralPage>()->exportButton()->click();
    ASSERT_TRUE(waitUntil([this] { return !coordinator->isExportingBackup(); }, qm::test::patienceMs));
    ASSERT_EQ(page<GeneralPage>()->backupStatus()->message(), QStringLiteral("Backup saved successfully"));
    // Changed after the export is over: the line has to translate the outcome it already shows,
    // not just the next one.
    coordinator->localization().setLanguage(AppLanguage::de, false);
    EXPECT_EQ(page<GeneralPage>()->backupStatus()->message(), QStringLiteral("Sicherung erfolgreich gespeichert"));
    coordinator->localization().setLanguage(AppLanguage::en, false);
    EXPECT_EQ(page<GeneralPage>()->backupStatus()->message(), QStringLiteral("Backup saved successfully"));
}

TEST_F(Settings, TheImportUnderWaySpeaksTheUILanguage)
{
    open();
    coordinator->localization().setLanguage(AppLanguage::de, false);
    coordinator->openSettings(SettingsDestination::general());
    ASSERT_NO_FATAL_FAILURE(chooseBrokenBackup());
    page<GeneralPage>()->importButton()->click();
    EXPECT_EQ(page<GeneralPage>()->backupStatus()->message(), QStringLiteral("Sicherung wird importiert …"));
    // Lets the import finish before the fixture goes, so that no work is left running beyond the
    // test.
    ASSERT_TRUE(waitUntil([this] { return !coordinator->isImportingBackup(); }, qm::test::patienceMs));
}

TEST_F(Settings, LaunchAtLoginFailureIsShownOnTheGeneralPage)
{
    open();
    coordinator->openSettings(SettingsDestination::general());
    // Fails one attempt only; the second click below goes through.
    ui.autostart->failNext(AutostartError{AutostartError::Kind::cannotWrite, QStringLiteral("/x/quillmoor.desktop"),
                                          QStringLiteral("The autostart folder is read-only.")});
    page<GeneralPage>()->launchAtLoginRow()->toggle()->click();
    StatusLine* status = page<GeneralPage>()->launchAtLoginStatus();
    ASSERT_TRUE(status->isVisibleTo(window.get()));
    EXPECT_TRUE(status->message().contains(QStringLiteral("read-only"))) << status->message().toStdString();
    // After the failure the switch must show the real state and not the one asked for. It is off
    // again, which is why the next click turns it on.
    EXPECT_EQ(page<GeneralPage>()->launchAtLoginRow()->isOn(), coordinator->launchAtLogin());

    page<GeneralPage>()->launchAtLoginRow()->toggle()->click();
    EXPECT_FALSE(coordinator->launchAtLoginError().has_value());
    EXPECT_FALSE(status->isVisibleTo(window.get())) << "a success clears it";
    EXPECT_TRUE(page<GeneralPage>()->launchAtLoginRow()->isOn());
}

TEST_F(Settings, PermissionsPagePollsOnlyWhileShown)
{
    open();
    coordinator->openSettings(SettingsDestination::permissions());
    EXPECT_TRUE(coordinator->permissionManager().isPolling());
    PermissionsStatusListView* list = page<PermissionsPage>()->list();
    EXPECT_TRUE(list->accessibilityCard().grantButton->isVisibleTo(window.get()));
    EXPECT_FALSE(list->accessibilityCard().granted->isVisibleTo(window.get()));
    ui.permissions->setAccessibility(PermissionStatus{true, {}});
    // Asks for the new status at once instead of waiting for the next poll.
    coordinator->permissionManager().refreshStatus();
    EXPECT_FALSE(list->accessibilityCard().grantButton->isVisibleTo(window.get()));
    EXPECT_TRUE(list->accessibilityCard().granted->isVisibleTo(window.get()));

    coordinator->openSettings(SettingsDestination::general());
    EXPECT_FALSE(coordinator->permissionManager().isPolling());
    coordinator->openSettings(SettingsDestination::permissions());
    EXPECT_TRUE(coordinator->permissionManager().isPolling());
    // Hiding must end the polling even though the permissions page is still the current one.
    window->hide();
    EXPECT_FALSE(coordinator->permissionManager().isPolling()) << "closing the window stops it";
}

TEST_F(Settings, ModulePageHasHeaderShortcutAndTheModulesOwnView)
{
    open();
    coordinator->openSettings(SettingsDestination::module(ModuleID::quicklink));
    ModulePage* quicklink = page<ModulePage>();
    ASSERT_NE(quicklink, nullptr);
    // This module's page records the palette's global shortcut, so its registration has a global
    // id and not one of the form module.tessel.
    EXPECT_EQ(quicklink->recorder()->registrationID(), QStringLiteral("global.commandPalette"));
    EXPECT_EQ(quicklink->header()->title(), QStringLiteral("Command Palette"));
    ASSERT_NE(quicklink->moduleSettingsView(), nullptr);

    coordinator->openSettings(SettingsDestination::module(ModuleID::tessel));
    EXPECT_EQ(page<ModulePage>()->recorder()->registrationID(), QStringLiteral("module.tessel"));
    EXPECT_EQ(page<ModulePage>()->recorder()->shortcutDisplay(), QStringLiteral("⌃⌥G"));
    ASSERT_NE(page<ModulePage>()->moduleSettingsView(), nullptr);
    EXPECT_EQ(page<ModulePage>()->moduleSettingsView()->objectName(), QStringLiteral("moduleSettings.tessel"));
}

// Opens the window before each test with the default modules: tessel, quicklink and clipboard. A
// test that needs others resets the window and opens it again.
class Shortcuts : public Settings {
protected:
    void SetUp() override { open(); }
    // Navigates as well as returning the page, so warnings are read on the page that is current.
    ModulePage* moduleAt(ModuleID id)
    {
        coordinator->openSettings(SettingsDestination::module(id));
        return page<ModulePage>();
    }
    // Sends the key straight to the recorder, without relying on the focus. Control, Alt, Shift
    // and Meta appear as ⌃, ⌥, ⇧ and ⌘ in the recorded text, so Ctrl+Alt+K reads ⌃⌥K.
    void record(ModulePage* page, Qt::Key key, Qt::KeyboardModifiers modifiers)
    {
        page->recorder()->toggleRecording();
        QTest::keyClick(page->recorder(), key, modifiers);
    }
    std::optional<HotkeyDescriptor> registered(const QString& id) const
    {
        const auto& all = coordinator->hotkeyManager().registeredShortcuts();
        // value() alone would give a default descriptor for an unknown id, which would look like a
        // registration. Callers check the optional before reading through it when absence is
        // possible.
        return all.contains(id) ? std::optional(all.value(id)) : std::nullopt;
    }
};

TEST_F(Shortcuts, RecordingStoresAndRegistersAtOnce)
{
    ModulePage* palette = moduleAt(ModuleID::quicklink);
    record(palette, Qt::Key_K, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(coordinator->hotkeyDisplay(ModuleID::quicklink), QStringLiteral("⌃⌥K"));
    // The palette is registered under its global id, and the check is fatal because the next line
    // reads through the optional.
    ASSERT_TRUE(registered(QStringLiteral("global.commandPalette")));
    EXPECT_EQ(registered(QStringLiteral("global.commandPalette"))->displayString, QStringLiteral("⌃⌥K"));
    EXPECT_FALSE(palette->shortcutWarning()->isVisibleTo(window.get()));
}

TEST_F(Shortcuts, AShortcutHeldByAnotherModuleIsRefusedByTheRecorder)
{
    ModulePage* tessel = moduleAt(ModuleID::tessel);
    // A copy read from disk before the attempt, so that a refused key can be shown to have written
    // nothing.
    const auto before = ui.onDisk().loadAppSettings().hotkeys;
    record(tessel, Qt::Key_V, Qt::ShiftModifier | Qt::MetaModifier); // the clipboard's ⇧⌘V
    EXPECT_TRUE(tessel->recorder()->conflictLabel().has_value());
    EXPECT_EQ(ui.onDisk().loadAppSettings().hotkeys, before);
    EXPECT_EQ(registered(QStringLiteral("module.tessel"))->displayString, QStringLiteral("⌃⌥G"));
    EXPECT_EQ(registered(QStringLiteral("module.clipboard"))->displayString, QStringLiteral("⇧⌘V"));
}

TEST_F(Shortcuts, AClearedShortcutStaysClearedOnThePageAfterTheNextStart)
{
    ModulePage* tessel = moduleAt(ModuleID::tessel);
    record(tessel, Qt::Key_T, Qt::ControlModifier | Qt::AltModifier);
    ASSERT_EQ(registered(QStringLiteral("module.tessel"))->displayString, QStringLiteral("⌃⌥T"));
    tessel->recorder()->clear();
    EXPECT_EQ(tessel->recorder()->shortcutDisplay(), QString());
    EXPECT_EQ(tessel->recorder()->buttonText(), QStringLiteral("\u2014"));
    // Clearing keeps the entry with an empty text. Without an entry the module would have its
    // catalogue shortcut, ⌃⌥G, and cleared could not be told from never set.
    EXPECT_EQ(ui.onDisk().loadAppSettings().hotkeys.at(QStringLiteral("tessel")), QString());
    EXPECT_FALSE(registered(QStringLiteral("module.tessel")));
    EXPECT_FALSE(tessel->shortcutWarning()->isVisibleTo(window.get())) << "nothing failed";
    // The catalogue's key goes to the palette and stays there.
    record(moduleAt(ModuleID::quicklink), Qt::Key_G, Qt::ControlModifier | Qt::AltModifier);

    // Stands for the next start: the window goes first, then open() makes the coordinator and the
    // window again from what was stored.
    window.reset();
    open();
    // The earlier page belonged to the window just destroyed, so the pointer has to be fetched
    // again.
    tessel = moduleAt(ModuleID::tessel);
    EXPECT_EQ(tessel->recorder()->shortcutDisplay(), QString());
    EXPECT_FALSE(registered(QStringLiteral("module.tessel")));
    ASSERT_TRUE(registered(QStringLiteral("global.commandPalette")));
    // Had tessel fallen back to its catalogue key at the start, both would now claim ⌃⌥G.
    EXPECT_EQ(registered(QStringLiteral("global.commandPalette"))->displayString, QStringLiteral("⌃⌥G"));
    EXPECT_FALSE(tessel->shortcutWarning()->isVisibleTo(window.get()));

    // Likewise a module whose catalogue shortcut is "Auto".
    ModulePage* snippets = moduleAt(ModuleID::snippets);
    // Snippets is not among the enabled modules, so the recorder's text is checked here and not a
    // registration.
    record(snippets, Qt::Key_E, Qt::ControlModifier | Qt::AltModifier);
    ASSERT_EQ(snippets->recorder()->shortcutDisplay(), QStringLiteral("⌃⌥E"));
    snippets->recorder()->clear();
    EXPECT_EQ(snippets->recorder()->shortcutDisplay(), QString());
}

TEST_F(Shortcuts, ARegistrationTheDesktopRefusesIsShownAndTheTextKept)
{
    ModulePage* tessel = moduleAt(ModuleID::tessel);
    const auto taken = HotkeyDescriptor::parse(u"⌃⌥Y");
    ASSERT_TRUE(taken);
    // Must be set before recording, since the key is registered as soon as it is recorded.
    ui.hotkeys->takenElsewhere(taken->keyCode, taken->modifiers);
    record(tessel, Qt::Key_Y, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(coordinator->hotkeyDisplay(ModuleID::tessel), QStringLiteral("⌃⌥Y")) << "stored text kept";
    EXPECT_EQ(tessel->recorder()->shortcutDisplay(), QStringLiteral("⌃⌥Y"));
    ASSERT_TRUE(tessel->shortcutWarning()->isVisibleTo(window.get()));
    // The warning spells the key as the desktop does, Ctrl+Alt+Y, while the recorder shows the
    // same key in symbols.
    EXPECT_TRUE(tessel->shortcutWarning()->message().contains(QStringLiteral("Ctrl+Alt+Y")));
    EXPECT_EQ(tessel->shortcutWarning()->symbolName(), QStringLiteral("exclamationmark.triangle"));
    EXPECT_FALSE(tessel->recorder()->conflictLabel()) << "said once, under the recorder";

    // The reason wraps in the card rather than being cut off.
    auto* reason = tessel->shortcutWarning()->findChild<QuietLabel*>();
    ASSERT_TRUE(reason);
    for (int pass = 0; pass < 5; ++pass)
        QCoreApplication::processEvents(); // each pass may settle one more level of layout
    // heightForWidth() gives the height the text needs when wrapped at the label's present width.
    // Three lines of 16 px need 48, and a lower label would cut the last one off.
    EXPECT_GE(reason->height(), reason->heightForWidth(reason->width())) << reason->text().toStdString();
}

TEST_F(Shortcuts, TheWarningFollowsTheRegistrationWithoutLeavingThePage)
{
    ModulePage* tessel = moduleAt(ModuleID::tessel);
    const auto taken = HotkeyDescriptor::parse(u"⌃⌥Y");
    ui.hotkeys->takenElsewhere(taken->keyCode, taken->modifiers);
    record(tessel, Qt::Key_Y, Qt::ControlModifier | Qt::AltModifier);
    ASSERT_TRUE(tessel->shortcutWarning()->isVisibleTo(window.get()));
    // Another shortcut that works: the warning goes.
    record(tessel, Qt::Key_T, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_FALSE(tessel->shortcutWarning()->isVisibleTo(window.get()));
    // The refused one again, then freed elsewhere and the module turned off and on.
    record(tessel, Qt::Key_Y, Qt::ControlModifier | Qt::AltModifier);
    ASSERT_TRUE(tessel->shortcutWarning()->isVisibleTo(window.get()));
    ui.hotkeys->freedElsewhere(taken->keyCode, taken->modifiers);
    // A disabled module has nothing to register, so its warning goes. Enabling it tries the stored
    // key again, and this time the key is free.
    coordinator->setModuleEnabled(false, ModuleID::tessel);
    EXPECT_FALSE(tessel->shortcutWarning()->isVisibleTo(window.get()));
    coordinator->setModuleEnabled(true, ModuleID::tessel);
    EXPECT_FALSE(tessel->shortcutWarning()->isVisibleTo(window.get()));
    // The refused key was kept in the settings all along, which is why it registers now without
    // being recorded again.
    EXPECT_EQ(registered(QStringLiteral("module.tessel"))->displayString, QStringLiteral("⌃⌥Y"));
}

TEST_F(Shortcuts, AConflictNamesTheModuleNeverAnInternalID)
{
    ui.writeSettings([](AppSettings& s) { s.hotkeys["quicknotes"] = "⌃⌥K"; }); // Keep Awake's
    window.reset();
    // The settings were written while a coordinator was running, so a new one has to be made to
    // read them. The window is reset before it because it refers to the old coordinator.
    ui.coordinator.reset();
    open({ModuleID::tessel, ModuleID::clipboard, ModuleID::keepawake, ModuleID::quicknotes});
    // Both modules now want ⌃⌥K. Keep Awake holds it, so the warning appears on this page.
    ModulePage* notes = moduleAt(ModuleID::quicknotes);
    ASSERT_TRUE(notes->shortcutWarning()->isVisibleTo(window.get()));
    EXPECT_EQ(notes->shortcutWarning()->message(), QStringLiteral("Ctrl+Alt+K is not active: Keep Awake uses it"));

    ModulePage* tessel = moduleAt(ModuleID::tessel);
    record(tessel, Qt::Key_V, Qt::ShiftModifier | Qt::MetaModifier); // the clipboard's ⇧⌘V
    EXPECT_EQ(tessel->recorder()->conflictLabel(), QStringLiteral("Shift+Super+V (Clipboard History)"));
}

TEST_F(Shortcuts, ADisabledModuleStoresItsShortcutWithoutRegistering)
{
    // Quick notes is not enabled in this fixture: recording stores the key for later, and the lack
    // of a registration is no failure to warn of.
    ModulePage* notes = moduleAt(ModuleID::quicknotes);
    record(notes, Qt::Key_J, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(coordinator->hotkeyDisplay(ModuleID::quicknotes), QStringLiteral("⌃⌥J"));
    EXPECT_FALSE(registered(QStringLiteral("module.quicknotes")));
    EXPECT_FALSE(notes->shortcutWarning()->isVisibleTo(window.get()));
}
