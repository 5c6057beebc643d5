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

// Opens a page's sheet once the page shows: `act` on the page, then its sheet.
template <typename Page, typename Act, typename Sheet>
std::function<QDialog*(QWidget&)> opener(Act act, Sheet (Page::*sheetOf)() const)
{
    return [act, sheetOf](QWidget& settingsWindow) -> QDialog* {
        Page* page = settingsWindow.findChild<Page*>();
        if (!page || !page->isVisible())
            return nullptr;
        act(*page);
        return (page->*sheetOf)();
    };
}

const SheetCase kSheets[] = {
    {"workspace", ModuleID::workspaces,
     opener([](WorkspacesSettingsView& p) { p.edit(test::makeProfile("P", {}, {"a.test"})); },
            &WorkspacesSettingsView::editorSheet)},
    {"quick link", ModuleID::quicklink,
     opener([](QuickLinkSettingsView& p) { p.addLink(); }, &QuickLinkSettingsView::editorSheet)},
    {"snippet", ModuleID::snippets,
     opener([](SnippetsSettingsView& p) { p.openEditor(SnippetsSettingsView::newSnippet(), true); },
            &SnippetsSettingsView::editor)},
    {"tessel preset", ModuleID::tessel,
     opener([](TesselSettingsView& p) { p.openAddPreset(); }, &TesselSettingsView::addPresetSheet)},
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

INSTANTIATE_TEST_SUITE_P(EverySheet, EditorSheetOnTheDesktop, ::testing::ValuesIn(kSheets), [](const auto& info) {
    std::string name = info.param.name;
    std::replace(name.begin(), name.end(), ' ', '_');
    return name;
});

} // namespace
} // namespace qm::e2e
