// A module's settings page acts whether or not the module runs: its buttons open panels,
// launch, record and snap windows while the module is off. Only tray tidying's Collapse
// waits for the running module, whose chevron and separator it needs.
#include "CoordinatorHarness.hpp"

#include "app/App/CaptureRegionSelector.hpp"
#include "app/Modules/AltTab/AltTabModuleRuntime.hpp"
#include "app/Modules/FileShelf/FileShelfModuleRuntime.hpp"
#include "app/Modules/FileShelf/FileShelfPanelController.hpp"
#include "app/Modules/KeepAwake/KeepAwakeModuleRuntime.hpp"
#include "app/Modules/KeepAwake/KeepAwakeSettingsView.hpp"
#include "app/Modules/QuickNotes/QuickNotesModuleRuntime.hpp"
#include "app/Modules/ScreenRecorder/ScreenRecorderModuleRuntime.hpp"
#include "app/Modules/Tessel/TesselInteractiveCanvas.hpp"
#include "app/Modules/Tessel/TesselModuleRuntime.hpp"
#include "app/Modules/Tessel/TesselSettingsView.hpp"
#include "core/Modules/ModuleRegistry.hpp"
#include "core/Storage/IsoDate.hpp"
#include "core/Storage/QuickLinkItem.hpp"
#include "core/Storage/WorkspaceProfile.hpp"
#include "support/WaitUntil.hpp"

#include <QAbstractButton>
#include <QWidget>
#include <gtest/gtest.h>

namespace qm::test {
namespace {

// Matches the text, the tooltip or the object name, so a button that shows just an icon can be
// found too. isVisibleTo() asks whether the button would show once the page does, which lets a
// page be searched before show(). The first match wins. With no match the result is null, and
// callers that click at once rely on the button being there.
QAbstractButton* buttonNamed(QWidget& page, const QString& name)
{
    for (QAbstractButton* button : page.findChildren<QAbstractButton*>())
        if ((button->text() == name || button->toolTip() == name || button->objectName() == name)
            && button->isVisibleTo(&page))
            return button;
    return nullptr;
}

// A workspace that opens one address.
WorkspaceProfile deskProfile()
{
    WorkspaceProfile profile;
    profile.id = QUuid::createUuid();
    profile.name = QStringLiteral("Desk");
    // The Launch case further down looks for exactly this address among the opened ones.
    profile.urls = {QStringLiteral("https://example.org")};
    profile.updatedAt = IsoDate::nowUtc();
    return profile;
}

// Takes each page through off, on and off again and compares its buttons with the table at every
// stage. With its module running, a page must have all its listed buttons enabled.
TEST(DisabledModuleActions, ASettingsPageActsWhetherOrNotItsModuleRuns)
{
    // The names in `actions` are looked up with buttonNamed(). `worksWhileOff` is the enabled
    // state expected while the module is off.
    struct Case {
        ModuleID module;
        QStringList actions;
        bool worksWhileOff;
    };
    const Case cases[] = {
        {ModuleID::tessel, {QStringLiteral("Open Overlay"), QStringLiteral("apply")}, true},
        {ModuleID::workspaces, {QStringLiteral("Launch")}, true},
        {ModuleID::menubar, {QStringLiteral("Collapse")}, false},
        {ModuleID::alttab, {QStringLiteral("Open Switcher")}, true},
        {ModuleID::quicknotes, {QStringLiteral("Open Scratchpad"), QStringLiteral("Open")}, true},
        {ModuleID::utilities, {QStringLiteral("Open Studio"), QStringLiteral("Pick Screen Color")}, true},
        {ModuleID::recorder, {QStringLiteral("Start Recording")}, true},
        {ModuleID::keepawake, {QStringLiteral("Activate"), QStringLiteral("1h")}, true},
        {ModuleID::fileshelf, {QStringLiteral("Open Shelf")}, true},
        {ModuleID::screenshot,
         {QStringLiteral("Capture & Annotate"), QStringLiteral("Capture & OCR"), QStringLiteral("Capture & Pin")},
         true},
        {ModuleID::quicklink, {QStringLiteral("Launch")}, true},
    };
    CoordinatorHarness h;
    // Written before make(), so that the coordinator starts with no module enabled.
    h.writeSettings([](AppSettings& s) { s.enabledModules.clear(); });
    // The Launch buttons of quick links and workspaces sit in rows, so each list needs an item
    // before its page is made.
    QuickLinkItem link;
    link.id = QUuid::createUuid();
    link.title = QStringLiteral("Docs");
    link.target = QStringLiteral("https://docs.example");
    link.updatedAt = IsoDate::nowUtc();
    ASSERT_FALSE(h.seed.saveQuickLinks({link}));
    ASSERT_FALSE(h.seed.saveWorkspaces({deskProfile()}));
    AppCoordinator& c = h.make();

    for (const Case& test : cases) {
        const std::string name = rawValue(test.module).toStdString();
        // One page lives through both switches. It has to follow the module by itself, as nothing
        // rebuilds it in between.
        const std::unique_ptr<QWidget> page = c.runtime(test.module).makeSettingsView();
        ASSERT_TRUE(page) << name;
        // Rows of a list are made for what shows.
        page->show();
        // Looks the buttons up afresh on each call, so a page that replaces them when the module
        // switches is judged by its current ones. A failed ASSERT leaves this lambda alone, and
        // the test goes on with the next stage.
        const auto expect = [&](bool enabled) {
            for (const QString& action : test.actions) {
                QAbstractButton* button = buttonNamed(*page, action);
                ASSERT_TRUE(button) << name << " " << action.toStdString();
                EXPECT_EQ(button->isEnabled(), enabled) << name << " " << action.toStdString();
            }
        };
        expect(test.worksWhileOff);
        c.setModuleEnabled(true, test.module);
        expect(true);
        c.setModuleEnabled(false, test.module);
        // The second round off catches a page that enabled its buttons with the module and kept or
        // lost that state wrongly afterwards.
        expect(test.worksWhileOff);
    }
}

// Clicks the pages' buttons with nothing enabled and checks the effect itself, where the test
// above checks just that the buttons can be clicked.
TEST(DisabledModuleActions, KeepAwakeAndTheShelfWorkFromTheirPagesWhileTheModuleIsOff)
{
    CoordinatorHarness h;
    h.writeSettings([](AppSettings& s) { s.enabledModules.clear(); });
    AppCoordinator& c = h.make();
    c.startEnabledModules();
    auto& keepAwake = static_cast<KeepAwakeModuleRuntime&>(c.runtime(ModuleID::keepawake));
    ASSERT_FALSE(keepAwake.isRunning());
    const std::unique_ptr<QWidget> page = keepAwake.makeSettingsView();
    // Gives null when the page is of another class, which the next assertion turns into a plain
    // failure.
    auto* view = qobject_cast<KeepAwakeSettingsView*>(page.get());
    ASSERT_TRUE(view);

    // The checks that follow run without a turn of the event loop, so no timer tick comes between
    // the click and the reading of 15:00.
    buttonNamed(*page, QStringLiteral("15m"))->click();
    EXPECT_TRUE(keepAwake.isActive());
    EXPECT_TRUE(keepAwake.isTicking()) << "the countdown runs";
    // Exactly one hold, and none after Turn Off: a hold left behind would go on keeping the
    // machine awake.
    EXPECT_EQ(h.powerAssertions->held(FakePowerAssertions::Kind::system), 1);
    EXPECT_EQ(view->titleText(), QStringLiteral("Keep Awake · Active"));
    EXPECT_EQ(view->detailText(), QStringLiteral("15:00"));
    buttonNamed(*page, QStringLiteral("Turn Off"))->click();
    EXPECT_FALSE(keepAwake.isActive());
    EXPECT_EQ(h.powerAssertions->held(FakePowerAssertions::Kind::system), 0);
    buttonNamed(*page, QStringLiteral("Activate"))->click();
    EXPECT_TRUE(keepAwake.isActive());

    auto& shelf = static_cast<FileShelfModuleRuntime&>(c.runtime(ModuleID::fileshelf));
    const std::unique_ptr<QWidget> shelfPage = shelf.makeSettingsView();
    buttonNamed(*shelfPage, QStringLiteral("Open Shelf"))->click();
    EXPECT_TRUE(shelf.panelController().isVisible());
    // Opening the panel must not start the module on the side.
    EXPECT_FALSE(shelf.isRunning());
}

// The window actions reach the application the user came from to the settings, and every
// panel, launch and recording starts, all with the modules off.
TEST(DisabledModuleActions, PagesOpenPanelsLaunchRecordAndSnapWhileTheirModulesAreOff)
{
    constexpr WindowID editorWindow = 7;
    constexpr WindowID terminalWindow = 8;
    constexpr WindowID settingsWindow = 9;
    CoordinatorHarness h;
    h.writeSettings([](AppSettings& s) { s.enabledModules.clear(); });
    ASSERT_FALSE(h.seed.saveWorkspaces({deskProfile()}));
    // Assigned before make(). It lays out a desktop of one 1440 by 900 screen, both permissions
    // granted, and three processes with a window each.
    h.prepare = [](CoordinatorHarness& harness) {
        harness.screens->setScreens(
            {ScreenInfo{QStringLiteral("DP-1"), QRectF(0, 0, 1440, 900), QRectF(0, 0, 1440, 900)}});
        harness.probe->setAccessibility(PermissionStatus{true, {}});
        harness.probe->setScreenRecording(PermissionStatus{true, {}});
        // The settings window below carries this process number too, which sets it apart from the
        // user's windows.
        harness.windows->setOwnProcess(100, QStringLiteral("Quillmoor"));
        harness.windows->setProcess(100, 1);
        harness.windows->setProcess(200, 5000);
        WindowDescription editor;
        editor.id = editorWindow;
        editor.pid = 200;
        editor.wmClass = QStringLiteral("Editor");
        editor.title = QStringLiteral("notes.txt");
        editor.role = WindowRole::standard;
        editor.resizable = true;
        harness.windows->addWindow(editor, QRect(10, 10, 300, 200));
        harness.windows->setProcess(300, 6000);
        // A copy of the editor, so role, size rules and even the title carry over. Number, process
        // and class are what tell the two apart.
        WindowDescription terminal = editor;
        terminal.id = terminalWindow;
        terminal.pid = 300;
        terminal.wmClass = QStringLiteral("Terminal");
        harness.windows->addWindow(terminal, QRect(30, 30, 300, 200));
        WindowDescription ours = editor;
        ours.id = settingsWindow;
        ours.pid = 100;
        ours.wmClass = QStringLiteral("Quillmoor");
        ours.title = QStringLiteral("Settings");
        harness.windows->addWindow(ours, QRect(400, 100, 600, 500));
    };
    AppCoordinator& c = h.make();
    c.startEnabledModules();

    // Settings opened from the editor: the window actions act on the editor.
    h.windows->setActiveWindow(editorWindow);
    // The order matters: the editor is still the active window when the settings open, and the
    // settings window takes over only afterwards. Swapped, there would be no editor to remember.
    c.openSettings(SettingsDestination::module(ModuleID::tessel));
    h.windows->setActiveWindow(settingsWindow);
    auto& tessel = static_cast<TesselModuleRuntime&>(c.runtime(ModuleID::tessel));
    const std::unique_ptr<QWidget> tesselPage = tessel.makeSettingsView();
    // Shown before the drag, which reads the canvas's width.
    tesselPage->show();
    auto* tesselView = qobject_cast<TesselSettingsView*>(tesselPage.get());
    ASSERT_TRUE(tesselView);
    // Drags from the top left corner to 3 short of the middle, so the selection stays in the left
    // half: on a canvas 600 wide it ends at 297.
    tesselView->playgroundCanvas()->dragEnded({2, 2}, {tesselView->playgroundCanvas()->width() / 2.0 - 3, 170});
    // Clicks Snap Window and gives the windows it moved. Refused requests are left out and a
    // window asked twice counts once, so accepted requests for 7, 7 give just 7.
    const auto snapped = [&] {
        // Without this the second call would count the editor's requests from the first one again.
        h.windows->clearRequests();
        tesselView->snapWindowButton()->click();
        QList<WindowID> moved;
        for (const FakeWindowServer::LoggedRequest& request : h.windows->requests())
            if (request.accepted && !moved.contains(request.window))
                moved << request.window;
        return moved;
    };
    EXPECT_EQ(snapped(), QList<WindowID>{editorWindow}) << "Snap Window tiles the editor";
    // Over to the terminal and back, while the page shows.
    h.windows->setActiveWindow(terminalWindow);
    // Lets the page hear of the terminal before the settings window is active again. The last
    // window that is not the program's own becomes the target.
    QCoreApplication::processEvents();
    h.windows->setActiveWindow(settingsWindow);
    QCoreApplication::processEvents();
    EXPECT_EQ(snapped(), QList<WindowID>{terminalWindow});

    // `acted` is a function because it is asked repeatedly until the effect shows, which may be
    // after the click returns.
    struct Case {
        ModuleID module;
        QString action;
        std::function<bool()> acted;
    };
    auto& alttab = static_cast<AltTabModuleRuntime&>(c.runtime(ModuleID::alttab));
    auto& notes = static_cast<QuickNotesModuleRuntime&>(c.runtime(ModuleID::quicknotes));
    auto& recorder = static_cast<ScreenRecorderModuleRuntime&>(c.runtime(ModuleID::recorder));
    // A module that gives no state counts as not active.
    const auto active = [&](ModuleID id) {
        const auto state = c.runtime(id).controlCenterState();
        return state && state->isActive;
    };
    const Case cases[] = {
        {ModuleID::tessel, QStringLiteral("Open Overlay"), [&] { return active(ModuleID::tessel); }},
        {ModuleID::workspaces, QStringLiteral("Launch"),
         [&] { return h.launcher->openedURLs().contains(QUrl(QStringLiteral("https://example.org"))); }},
        {ModuleID::alttab, QStringLiteral("Open Switcher"), [&] { return alttab.isSessionOpen(); }},
        {ModuleID::quicknotes, QStringLiteral("Open Scratchpad"), [&] { return notes.isScratchpadVisible(); }},
        {ModuleID::utilities, QStringLiteral("Open Studio"), [&] { return active(ModuleID::utilities); }},
        {ModuleID::recorder, QStringLiteral("Start Recording"), [&] { return recorder.selector().isActive(); }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.action.toStdString());
        // Checked before every click, so the effect cannot come from a module that happens to run.
        ASSERT_FALSE(c.runtime(test.module).isRunning());
        // The page goes at the end of each turn, while nothing here closes what it opened. Later
        // cases run with the earlier panels in place.
        const std::unique_ptr<QWidget> page = c.runtime(test.module).makeSettingsView();
        page->show();
        QAbstractButton* button = buttonNamed(*page, test.action);
        ASSERT_TRUE(button);
        button->click();
        EXPECT_TRUE(waitUntil(test.acted));
    }
    // Start Recording was the last case and left its region selection open; it is ended before the
    // harness goes.
    recorder.selector().cancel();
}

} // namespace
} // namespace qm::test
