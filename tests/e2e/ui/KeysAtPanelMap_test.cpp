// Keys typed the very moment a panel maps after its hot key, over the user's application
// (a terminal, a Tk text): each round presses the hot key and types the moment the
// panel's window maps (a client watching for the map, on a thread of its own), and every
// key must reach the panel in order, none lost and none in the application behind.

#include "app/App/AppCoordinator.hpp"
#include "app/App/FloatingPanelController.hpp"
#include "app/App/HotkeyManager.hpp"
#include "app/App/QuillmoorAppDelegate.hpp"
#include "app/Modules/Clipboard/ClipboardModuleRuntime.hpp"
#include "app/Modules/MicroUtilities/MicroUtilitiesModuleRuntime.hpp"
#include "app/Modules/QuickNotes/QuickNotesModuleRuntime.hpp"
#include "app/Modules/QuickLink/QuickLinkModuleRuntime.hpp"
#include "app/Modules/Snippets/SnippetsModuleRuntime.hpp"
#include "app/Modules/Tessel/TesselModuleRuntime.hpp"
#include "app/Modules/Workspaces/WorkspacesModuleRuntime.hpp"
#include "platform/x11/X11KeyboardTap.hpp"
#include "platform/x11/X11PanelWindowing.hpp"
#include "platform/x11/X11SecureInputProbe.hpp"
#include "support/LinkAndWorkspaceRecords.hpp"
#include "support/TempDataHome.hpp"

#include <algorithm>
#include <gtest/gtest.h>

#include "e2e/RunningProgram.hpp"
#include "e2e/WaitFor.hpp"
// Xlib last: its macros clash with Qt names.
#include "e2e/KeysAtMap.hpp"

namespace qm::e2e {
namespace {

class KeysAtPanelMap : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        AppCoordinator::Dependencies d = RunningProgram::dependencies(home.path(QStringLiteral("Quillmoor")));
        // The keys are held back for a panel as long as the test waits for them, so that a
        // busy machine never decides where they go.
        d.platform.panelWindowing =
            std::make_unique<X11PanelWindowing>(nullptr, std::chrono::milliseconds(test::patienceMs));
        // The probe asks the panels in use whether they hold the keyboard, never the ones replaced.
        d.platform.secureInput = std::make_unique<X11SecureInputProbe>(
            dynamic_cast<X11KeyboardTap&>(*d.platform.keyboardTap), d.platform.panelWindowing.get());
        // A search link's hot key opens the quick-link launcher for its query.
        ASSERT_FALSE(d.storage->saveQuickLinks({test::makeLink(QStringLiteral("Search"),
                                                               QStringLiteral("https://search.example.test/?q={query}"),
                                                               QStringLiteral("Web"), QStringLiteral("⌃⌥J"), true)}));
        // The workspace launcher opens only with a workspace to offer.
        ASSERT_FALSE(d.storage->saveWorkspaces({test::makeProfile(QStringLiteral("Desk"))}));
        program = std::make_unique<RunningProgram>(std::move(d));
        // The snippet picker has no hot key of its own at first.
        program->coordinator->updateModuleHotkey(ModuleID::snippets, HotkeyDescriptor::parse(u"⌃⌥P"));
        ASSERT_TRUE(waitFor([&] {
            const auto& held = program->coordinator->hotkeyManager().registeredShortcuts();
            return held.contains(AppShellIDs::commandPaletteHotkey) && held.contains(QStringLiteral("module.clipboard"))
                && held.contains(QStringLiteral("module.snippets")) && held.contains(QStringLiteral("module.workspaces"))
                && held.contains(QStringLiteral("module.tessel")) && held.contains(QStringLiteral("module.quicknotes"))
                && held.contains(QStringLiteral("module.utilities"))
                && std::ranges::any_of(held.keys(), [](const QString& id) {
                       return id.startsWith(QuickLinkModuleRuntime::itemHotkeyPrefix);
                   });
        }));
    }

    struct Panel {
        const char* name;
        std::vector<KeySym> hotkey;
        std::function<FloatingPanelController&()> controller;
        bool searchField = true; // else the keys its window receives are read
    };
    template <typename Runtime> Runtime& runtime(ModuleID id)
    {
        return static_cast<Runtime&>(program->coordinator->runtime(id));
    }
    Panel palette{"palette", {XK_Alt_L, XK_space}, [this]() -> FloatingPanelController& {
                      return *program->delegate->commandPalettePanel();
                  }};
    Panel clipboard{"clipboard", {XK_Super_L, XK_Shift_L, XK_v}, [this]() -> FloatingPanelController& {
                        return static_cast<ClipboardModuleRuntime&>(program->coordinator->runtime(ModuleID::clipboard))
                            .panelController();
                    }};
    Panel snippetPicker{"snippet picker", {XK_Control_L, XK_Alt_L, XK_p}, [this]() -> FloatingPanelController& {
                            return static_cast<SnippetsModuleRuntime&>(program->coordinator->runtime(ModuleID::snippets))
                                .pickerController();
                        }};
    Panel quickLinkLauncher{"quick-link launcher", {XK_Control_L, XK_Alt_L, XK_j},
                            [this]() -> FloatingPanelController& {
                                return static_cast<QuickLinkModuleRuntime&>(program->coordinator->runtime(ModuleID::quicklink))
                                    .launcherController();
                            }};
    Panel workspaceLauncher{"workspace launcher", {XK_Control_L, XK_Alt_L, XK_w},
                            [this]() -> FloatingPanelController& {
                                return runtime<WorkspacesModuleRuntime>(ModuleID::workspaces).panelController();
                            },
                            false};
    Panel tesselOverlay{"Tessel overlay", {XK_Control_L, XK_Alt_L, XK_g},
                        [this]() -> FloatingPanelController& {
                            return *runtime<TesselModuleRuntime>(ModuleID::tessel).panelController();
                        },
                        false};
    Panel scratchpad{"scratchpad", {XK_Control_L, XK_Alt_L, XK_n},
                     [this]() -> FloatingPanelController& {
                         return runtime<QuickNotesModuleRuntime>(ModuleID::quicknotes).panelController();
                     },
                     false};
    Panel studio{"utility studio", {XK_Control_L, XK_Alt_L, XK_u},
                 [this]() -> FloatingPanelController& {
                     return runtime<MicroUtilitiesModuleRuntime>(ModuleID::utilities).panelController();
                 },
                 false};

    // Rounds of `panel` typed at its map over `behind`; what went wrong.
    QStringList typeAtMapOf(const Panel& panel, KeysBehind& behind, int rounds, const QString& text)
    {
        FloatingPanelController& controller = panel.controller();
        PanelKeyLog keys(controller);
        std::function<QString()> read;
        if (!panel.searchField)
            read = [&keys] { return keys.received(); };
        return typeAtPanelMap(controller, panel.hotkey, behind, rounds, text, read);
    }

    test::TempDataHome home;
    std::unique_ptr<RunningProgram> program;
    OtherClient x;
};

TEST_F(KeysAtPanelMap, EveryKeyTypedAsAPanelMapsReachesItOverATerminalOrATkText)
{
    struct Row {
        const Panel& panel;
        KeyLoggingApplication::Kind behind;
        int rounds;
        // A capital, a digit and a sign: the modifiers held as they are typed count too.
        // No digit where one picks a layout.
        QString text = QStringLiteral("Kz7-q");
    };
    const Row rows[] = {
        {palette, KeyLoggingApplication::Kind::terminal, 20},
        {palette, KeyLoggingApplication::Kind::tkText, 20},
        {clipboard, KeyLoggingApplication::Kind::terminal, 10},
        {clipboard, KeyLoggingApplication::Kind::tkText, 10},
        {snippetPicker, KeyLoggingApplication::Kind::terminal, 10},
        {snippetPicker, KeyLoggingApplication::Kind::tkText, 10},
        {quickLinkLauncher, KeyLoggingApplication::Kind::terminal, 10},
        {quickLinkLauncher, KeyLoggingApplication::Kind::tkText, 10},
        {workspaceLauncher, KeyLoggingApplication::Kind::terminal, 10},
        {workspaceLauncher, KeyLoggingApplication::Kind::tkText, 10},
        {tesselOverlay, KeyLoggingApplication::Kind::terminal, 10, QStringLiteral("Kz-q")},
        {scratchpad, KeyLoggingApplication::Kind::tkText, 10},
        {studio, KeyLoggingApplication::Kind::terminal, 10},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.panel.name);
        KeyLoggingApplication behind(x, row.behind);
        ASSERT_TRUE(behind.isReady());
        const QStringList faults = typeAtMapOf(row.panel, behind, row.rounds, row.text);
        EXPECT_EQ(faults.join(u'\n').toStdString(), "");
    }
}

TEST_F(KeysAtPanelMap, EveryKeyTypedAsAPanelMapsReachesItOverTheSettingsWindow)
{
    program->delegate->showSettingsWindow();
    QWidget* settings = program->delegate->settingsWindow();
    ASSERT_TRUE(settings);
    ASSERT_TRUE(waitFor([&] {
        return settings->isVisible() && x.activeWindow() == static_cast<Window>(settings->winId())
            && settings->isActiveWindow();
    }));
    OwnWindowKeyLog behind(settings);
    for (const Panel* panel : {&palette, &clipboard, &quickLinkLauncher, &workspaceLauncher}) {
        SCOPED_TRACE(panel->name);
        const QStringList faults = typeAtMapOf(*panel, behind, 10, QStringLiteral("Kz7-q"));
        EXPECT_EQ(faults.join(u'\n').toStdString(), "");
    }
}

} // namespace
} // namespace qm::e2e
