// The launcher, the quick launcher, the settings pages and the editors as they appear
// on the screen, in light and dark. With QM_SCREENSHOT_DIR set, the root window is saved
// there for a look by eye.

#include "FixtureDesktop.hpp"

#include "app/App/FloatingPanelController.hpp"
#include "app/App/QuillmoorFloatingPanel.hpp"
#include "app/Modules/QuickLink/QuickLinkEditorSheet.hpp"
#include "app/Modules/QuickLink/QuickLinkLauncherView.hpp"
#include "app/Modules/QuickLink/QuickLinkModuleRuntime.hpp"
#include "app/Modules/QuickLink/QuickLinkSettingsView.hpp"
#include "app/Modules/Workspaces/WorkspaceEditorSheet.hpp"
#include "app/Modules/Workspaces/WorkspacesModuleRuntime.hpp"
#include "app/Modules/Workspaces/WorkspacesSettingsView.hpp"
#include "e2e/DesktopTools.hpp"
#include "support/LinkAndWorkspaceRecords.hpp"

#include <QApplication>
#include <QProcess>
#include <QScrollArea>
#include <gtest/gtest.h>

// Xlib last: its macros clash with Qt names.
#include "e2e/tessel/TesselE2E.hpp"

namespace qm::e2e {
namespace {

// Placeholder text reuses the text colour at alpha 110 of 255, about 43 percent, so it stays
// fainter than real text on both the light and the dark base.
QPalette paletteWithWindow(QColor window, QColor text, QColor base)
{
    QPalette p;
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::Button, window);
    p.setColor(QPalette::PlaceholderText, QColor(text.red(), text.green(), text.blue(), 110));
    return p;
}

// The parameter chooses the dark palette when true. Each test gets its own data folder and
// coordinator through the fixture, filled with the same links and workspaces, so the light and
// dark pictures differ in palette but not in content.
class Looks : public ::testing::TestWithParam<bool> {
protected:
    // The order matters: the palette is set before any widget exists, and the records are saved
    // before make() builds the coordinator on the same data folder, so that the modules start with
    // them.
    void SetUp() override
    {
        // The palette belongs to the whole application, so it is kept here for TearDown to put
        // back before the next test.
        before = QApplication::palette();
        const bool dark = GetParam();
        QApplication::setPalette(dark ? paletteWithWindow(QColor(36, 36, 38), QColor(236, 236, 238), QColor(28, 28, 30))
                                      : paletteWithWindow(QColor(236, 236, 236), Qt::black, Qt::white));
        QList<QuickLinkItem> links = QuickLinkItem::defaultItems();
        // These three follow the default items and vary the kind of target: a web address, a
        // desktop entry and a file path.
        links << test::makeLink("Team Wiki", "https://wiki.example.test/team", "Work", QStringLiteral("⌃⌥T"), false,
                                QStringLiteral("book"))
              << test::makeLink("Fixture A", "org.quillmoor.FixtureA.desktop", "Apps", {}, false, "app")
              << test::makeLink("Old Report", "~/Reports/2019.pdf", "Files", {}, false, "doc");
        // A result that tests true counts as a failure to save, hence the negated check.
        EXPECT_FALSE(desk.seed.saveQuickLinks(links));
        EXPECT_FALSE(desk.seed.saveWorkspaces(
            {test::makeProfile("Deep Work", {"org.quillmoor.FixtureA"}, {"https://docs.example.test"}, {}, {},
                               QStringLiteral("⌃⌥1")),
             test::makeProfile("Morning", {}, {"https://mail.example.test", "https://news.example.test"}),
             test::makeProfile("Review", {"org.quillmoor.FixtureLate"})}));
        desk.make().startEnabledModules();
    }
    void TearDown() override { QApplication::setPalette(before); }
    QString suffix() const { return GetParam() ? QStringLiteral("-dark.png") : QStringLiteral("-light.png"); }

    // The cast is unchecked and relies on the module ID matching the runtime's type. It also needs
    // the coordinator, which SetUp makes.
    QuickLinkModuleRuntime& links()
    {
        return static_cast<QuickLinkModuleRuntime&>(desk.coordinator->runtime(ModuleID::quicklink));
    }
    WorkspacesModuleRuntime& workspaces()
    {
        return static_cast<WorkspacesModuleRuntime&>(desk.coordinator->runtime(ModuleID::workspaces));
    }
    // A settings page in a window of the settings window's width.
    std::unique_ptr<QScrollArea> pageWindow(std::unique_ptr<QWidget> page)
    {
        auto window = std::make_unique<QScrollArea>();
        window->setWidgetResizable(true);
        page->setContentsMargins(20, 20, 20, 20);
        // The scroll area takes ownership of the page, so destroying the returned window destroys
        // the page with it.
        window->setWidget(page.release());
        window->resize(680, 760);
        window->move(20, 20);
        window->show();
        return window;
    }

    FixtureDesktop desk;
    OtherClient x;
    QPalette before;
};

TEST_P(Looks, LauncherInListAndPromptMode)
{
    // The primary action is a toggle: this call opens the launcher, and the same call at the end
    // of the test closes it.
    links().triggerPrimaryAction();
    QWidget* panel = links().launcherController().panel();
    ASSERT_TRUE(waitUntil([&] { return panel && x.isViewable(static_cast<Window>(panel->winId())); }));
    // Being viewable is not enough for a picture, as the panel may still be fading in; full
    // opacity marks the end of that.
    ASSERT_TRUE(waitUntil([&] { return panel->windowOpacity() == 1.0; }));
    auto* view = qobject_cast<QuickLinkLauncherView*>(static_cast<QuillmoorFloatingPanel*>(panel)->contentWidget());
    ASSERT_TRUE(view);
    // The three links added in SetUp plus three default items.
    EXPECT_EQ(view->shownItems().size(), 6);
    EXPECT_TRUE(saveScreen(QStringLiteral("quicklink-launcher") + suffix()));
    // The first item has to be one that asks for a query: activating it switches the view to its
    // prompt, where another link would open its target.
    view->activate(view->shownItems().first());
    ASSERT_TRUE(view->activeQueryItem());
    EXPECT_TRUE(saveScreen(QStringLiteral("quicklink-prompt") + suffix()));
    links().triggerPrimaryAction();
    EXPECT_TRUE(waitUntil([&] { return !links().launcherController().isVisible(); }));
}

TEST_P(Looks, QuickLauncher)
{
    workspaces().triggerPrimaryAction();
    QWidget* panel = workspaces().panelController().panel();
    ASSERT_TRUE(waitUntil([&] { return panel && x.isViewable(static_cast<Window>(panel->winId())); }));
    ASSERT_TRUE(waitUntil([&] { return panel->windowOpacity() == 1.0; }));
    // The size depends on the three workspaces saved in SetUp as far as the panel's height follows
    // its rows, so a change to either may need new numbers here.
    EXPECT_EQ(panel->geometry().size(), QSize(440, 298));
    EXPECT_TRUE(saveScreen(QStringLiteral("workspaces-quick-launcher") + suffix()));
    workspaces().triggerPrimaryAction();
}

TEST_P(Looks, SettingsPagesAndEditors)
{
    auto quickLinks = pageWindow(links().makeSettingsView());
    ASSERT_TRUE(waitUntil([&] { return x.isViewable(static_cast<Window>(quickLinks->winId())); }));
    EXPECT_TRUE(saveScreen(QStringLiteral("quicklink-settings") + suffix()));
    // The widget inside the scroll area is the page that pageWindow() was given, so the cast holds
    // for this window.
    auto* page = static_cast<QuickLinkSettingsView*>(quickLinks->widget());
    // With three default items at indexes 0 to 2, index 3 is Team Wiki, the first added link,
    // which has a category, a hot key and an icon to show.
    page->edit(links().store().items().at(3));
    ASSERT_TRUE(waitUntil(
        [&] { return page->editorSheet() && x.isViewable(static_cast<Window>(page->editorSheet()->winId())); }));
    EXPECT_TRUE(saveScreen(QStringLiteral("quicklink-editor") + suffix()));
    page->editorSheet()->reject();
    // Both settings pages open at the same place, so the first window goes before the second
    // shows; otherwise it could appear in the next picture.
    quickLinks.reset();

    auto profiles = pageWindow(workspaces().makeSettingsView());
    ASSERT_TRUE(waitUntil([&] { return x.isViewable(static_cast<Window>(profiles->winId())); }));
    EXPECT_TRUE(saveScreen(QStringLiteral("workspaces-settings") + suffix()));
    auto* workspacesPage = static_cast<WorkspacesSettingsView*>(profiles->widget());
    // A copy, so the additions below reach the editor without changing the stored profile. They
    // give it a second app, a file and a window layout, so the picture shows those parts filled.
    WorkspaceProfile edited = workspaces().profiles().first();
    edited.apps << QStringLiteral("org.quillmoor.FixtureLate");
    // prepareFixtures() wrote this file, so the path exists.
    edited.files << fixtureRoot() + QStringLiteral("/files/notes.txt");
    edited.windowLayouts << WorkspaceWindowLayout{"org.quillmoor.FixtureA", 0, 0, 0.5, 1, std::nullopt};
    workspacesPage->edit(edited);
    ASSERT_TRUE(waitUntil([&] {
        return workspacesPage->editorSheet()
            && x.isViewable(static_cast<Window>(workspacesPage->editorSheet()->winId()));
    }));
    EXPECT_TRUE(saveScreen(QStringLiteral("workspaces-editor") + suffix()));
    // Rejecting closes the editor without accepting the edited copy.
    workspacesPage->editorSheet()->reject();
}

// Every test runs twice, false for light and true for dark, and suffix() keeps the two sets of
// pictures from overwriting each other.
INSTANTIATE_TEST_SUITE_P(LightAndDark, Looks, ::testing::Values(false, true));

} // namespace
} // namespace qm::e2e
