// The workspace editor sheet as the window manager shows it: over its parent window,
// at the size it keeps, wholly on the screen.

#include "FixtureDesktop.hpp"

#include "app/App/QuillmoorAppDelegate.hpp"
#include "app/App/SettingsDestination.hpp"
#include "app/Modules/Workspaces/WorkspaceEditorSheet.hpp"
#include "app/Modules/Workspaces/WorkspacesSettingsView.hpp"
#include "support/LinkAndWorkspaceRecords.hpp"

#include <QApplication>
#include <QScreen>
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
        if (event->type() == QEvent::Show && qobject_cast<WorkspaceEditorSheet*>(watched))
            last = static_cast<QWidget*>(watched)->size();
        return false;
    }
    QSize last;
};

class EditorSheetOnTheDesktop : public ::testing::Test {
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

TEST_F(EditorSheetOnTheDesktop, EachOpeningIsCentredOnTheSettingsWindowAtTheSizeItKeeps)
{
    AppCoordinator& c = desk.make();
    c.platform().preferences->setValue(AppCoordinator::onboardingCompletedKey, true);
    QuillmoorAppDelegate delegate(c);
    delegate.applicationDidFinishLaunching();
    c.openSettings(SettingsDestination::module(ModuleID::workspaces));
    WorkspacesSettingsView* page = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        page = delegate.settingsWindow() ? delegate.settingsWindow()->findChild<WorkspacesSettingsView*>() : nullptr;
        return page && page->isVisible();
    }));
    waitUntilFramed(*delegate.settingsWindow());
    const QRect parent = frameOf(*delegate.settingsWindow());
    // Now and then a resize after the window was shown went with a position the window
    // system had not confirmed: the top-left corner, the title bar above the screen.
    for (int opening = 0; opening < 20; ++opening) {
        SCOPED_TRACE(opening);
        page->edit(test::makeProfile("P", {}, {"a.test"}));
        WorkspaceEditorSheet* sheet = page->editorSheet();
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

} // namespace
} // namespace qm::e2e
