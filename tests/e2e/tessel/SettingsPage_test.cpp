// The grid module's page in the real settings window: reached from the settings
// sidebar, it edits the running module. With QM_SCREENSHOT_DIR set, the window is saved
// there as settings-tessel.png for a look by eye.

#include "app/App/QuillmoorAppDelegate.hpp"
#include "app/App/SettingsDestination.hpp"
#include "app/Modules/Tessel/TesselPresets.hpp"
#include "app/Modules/Tessel/TesselSettingsView.hpp"
#include "app/Modules/Tessel/TesselStepper.hpp"

#include <QAbstractButton>
#include <QDir>
#include <QProcess>
#include <QScrollArea>
#include <QScrollBar>
#include <gtest/gtest.h>

#include "TesselDesktop.hpp"

// Xlib last: its macros clash with Qt names.
#include "TesselE2E.hpp"

namespace qm::e2e {
namespace {

TEST(SettingsPage, TheModulePageIsTheGridSettingsAndEditsTheModule)
{
    TesselDesktop desk;
    desk.seed.saveTesselPresets(TesselPresets::curatedDefaultPresets()).has_value();
    AppCoordinator& coordinator = desk.make();
    coordinator.platform().preferences->setValue(AppCoordinator::onboardingCompletedKey, true);
    QuillmoorAppDelegate delegate(coordinator);
    delegate.applicationDidFinishLaunching();

    coordinator.openSettings(SettingsDestination::module(ModuleID::tessel));
    ASSERT_TRUE(waitUntil([&] { return delegate.settingsWindow() && delegate.settingsWindow()->isVisible(); }));
    TesselSettingsView* page = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        page = delegate.settingsWindow()->findChild<TesselSettingsView*>();
        return page && page->isVisible();
    }));
    EXPECT_TRUE(waitUntil([&] { return page->height() >= page->minimumSizeHint().height(); })) << "laid out in full";
    EXPECT_FALSE(page->showsAccessibilityWarning()); // the test desktop grants window control
    ASSERT_TRUE(waitUntil([&] { return page->presetRowCount() == 10; }));
    EXPECT_FALSE(page->presetRowShowsInactiveShortcut(0));

    page->quickSizeButtons()[0]->click(); // 6 × 4
    EXPECT_EQ(desk.runtime().gridCols(), 6);
    coordinator.storage().flushSaves(); // written beside the UI thread
    EXPECT_EQ(desk.seed.loadAppSettings().tesselGridRows, 4);
    EXPECT_EQ(page->sizeBadgeText(), QStringLiteral("6 × 4"));

    if (const QString dir = qEnvironmentVariable("QM_SCREENSHOT_DIR"); !dir.isEmpty()) {
        QDir().mkpath(dir);
        delegate.settingsWindow()->raise();
        QCoreApplication::processEvents();
        EXPECT_EQ(QProcess::execute(QStringLiteral("import"),
                                    {QStringLiteral("-window"), QStringLiteral("root"),
                                     QDir(dir).filePath(QStringLiteral("settings-tessel.png"))}),
                  0);
        // And the presets card, further down.
        for (QWidget* w = page; w; w = w->parentWidget()) {
            if (auto* scroll = qobject_cast<QScrollArea*>(w)) {
                scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
            }
        }
        QCoreApplication::processEvents();
        EXPECT_EQ(QProcess::execute(QStringLiteral("import"),
                                    {QStringLiteral("-window"), QStringLiteral("root"),
                                     QDir(dir).filePath(QStringLiteral("settings-tessel-presets.png"))}),
                  0);
    }
    delegate.applicationWillTerminate();
}

} // namespace
} // namespace qm::e2e
