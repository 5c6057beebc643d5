// The editor sheets of the settings window as the window manager shows them: over their
// parent window, at the size they keep, wholly on the screen.

#include "FixtureDesktop.hpp"

#include "app/App/QuillmoorAppDelegate.hpp"
#include "app/App/SettingsDestination.hpp"
#include "app/Modules/QuickLink/QuickLinkEditorSheet.hpp"
#include "app/Modules/QuickLink/QuickLinkSettingsView.hpp"
#include "app/Modules/Snippets/SnippetEditorSheet.hpp"
#include "app/Modules/Snippets/SnippetsSettingsView.hpp"
#include "app/Modules/Tessel/TesselSettingsView.hpp"
#include "app/Modules/Workspaces/WorkspaceEditorSheet.hpp"
#include "app/Modules/Workspaces/WorkspacesSettingsView.hpp"
#include "support/LinkAndWorkspaceRecords.hpp"

#include <QApplication>
#include <QScreen>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

// Xlib last: its macros clash with Qt names.
#include "e2e/tessel/TesselE2E.hpp"

namespace qm::e2e {
namespace {

// The size the last sheet shown had when it showed.
class ShownSizes final : public QObject {
public:
    ShownSizes() { qApp->installEventFilter(this); }
    ~ShownSizes() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && qobject_cast<QDialog*>(watched))
            last = static_cast<QWidget*>(watched)->size();
        return false;
    }
    QSize last;
};

// A settings page and how the user opens its sheet there.
struct SheetCase {
    const char* name;
    ModuleID module;
    std::function<QDialog*(QWidget& settingsWindow)> open; // null until the page shows
};

template <typename Page>
Page* shownPage(QWidget& settingsWindow)
{
    Page* page = settingsWindow.findChild<Page*>();
    return page && page->isVisible() ? page : nullptr;
}

const SheetCase kSheets[] = {
    {"workspace", ModuleID::workspaces,
     [](QWidget& w) -> QDialog* {
         auto* page = shownPage<WorkspacesSettingsView>(w);
         if (!page)
             return nullptr;
         page->edit(test::makeProfile("P", {}, {"a.test"}));
         return page->editorSheet();
     }},
    {"quick link", ModuleID::quicklink,
     [](QWidget& w) -> QDialog* {
         auto* page = shownPage<QuickLinkSettingsView>(w);
         if (!page)
             return nullptr;
         page->addLink();
         return page->editorSheet();
     }},
    {"snippet", ModuleID::snippets,
     [](QWidget& w) -> QDialog* {
         auto* page = shownPage<SnippetsSettingsView>(w);
         if (!page)
             return nullptr;
         page->openEditor(SnippetsSettingsView::newSnippet(), true);
         return page->editor();
     }},
    {"tessel preset", ModuleID::tessel,
     [](QWidget& w) -> QDialog* {
         auto* page = shownPage<TesselSettingsView>(w);
         if (!page)
             return nullptr;
         page->openAddPreset();
         return page->addPresetSheet();
     }},
};

class EditorSheetOnTheDesktop : public ::testing::TestWithParam<SheetCase> {
protected:
    // Waits until the window shows in a frame of the window manager.
    void waitUntilFramed(const QWidget& sheet)
    {
        const auto window = static_cast<Window>(sheet.winId());
        ASSERT_TRUE(waitUntil([&] { return x.isViewable(window); }));
        ASSERT_TRUE(waitUntil([&] { return x.windowList(window, "_NET_FRAME_EXTENTS").size() == 4; }));
    }
    QRect frameOf(const QWidget& window) { return outerFrame(x, static_cast<Window>(window.winId())); }
    QRect screen() { return QGuiApplication::primaryScreen()->geometry(); }

    FixtureDesktop desk;
    OtherClient x;
    ShownSizes shown;
};

TEST_P(EditorSheetOnTheDesktop, EachOpeningIsCentredOnTheSettingsWindowAtTheSizeItKeeps)
{
    AppCoordinator& c = desk.make();
    c.platform().preferences->setValue(AppCoordinator::onboardingCompletedKey, true);
    QuillmoorAppDelegate delegate(c);
    delegate.applicationDidFinishLaunching();
    c.openSettings(SettingsDestination::module(GetParam().module));
    QWidget* settings = nullptr;
    QDialog* sheet = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        settings = delegate.settingsWindow();
        return settings && (sheet = GetParam().open(*settings));
    }));
    sheet->reject();
    ASSERT_TRUE(waitUntil([&] { return !x.isViewable(static_cast<Window>(sheet->winId())); }));
    waitUntilFramed(*settings);
    const QRect parent = frameOf(*settings);
    // Now and then a resize after the window was shown went with a position the window
    // system had not confirmed: the top-left corner, the title bar above the screen.
    for (int opening = 0; opening < 20; ++opening) {
        SCOPED_TRACE(opening);
        sheet = GetParam().open(*settings);
        ASSERT_NE(sheet, nullptr);
        waitUntilFramed(*sheet);
        const QRect frame = frameOf(*sheet);
        EXPECT_EQ(sheet->size(), shown.last) << "grown after it showed";
        EXPECT_TRUE(screen().contains(frame)) << frame.x() << "," << frame.y();
        // Its decorations are guessed from the parent's, which has a resize handle too.
        EXPECT_LE(std::abs(frame.center().x() - parent.center().x()), 4) << frame.x();
        EXPECT_LE(std::abs(frame.center().y() - parent.center().y()), 4) << frame.y();
        sheet->reject();
        ASSERT_TRUE(waitUntil([&] { return !x.isViewable(static_cast<Window>(sheet->winId())); }));
    }
    delegate.applicationWillTerminate();
}

INSTANTIATE_TEST_SUITE_P(EverySheet, EditorSheetOnTheDesktop, ::testing::ValuesIn(kSheets),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

} // namespace
} // namespace qm::e2e
