// The shell on the real test desktop, driven by synthesised keys from another client
// (xdotool): Alt+Space opens the palette, "2+3" Return leaves "5" on the clipboard, and
// "settings" Return opens the settings window on its overview page.

#include "app/App/AppCoordinator.hpp"
#include "app/App/FloatingPanelController.hpp"
#include "app/App/HotkeyManager.hpp"
#include "app/App/QuillmoorAppDelegate.hpp"
#include "app/UI/SettingsWindowView.hpp"
#include "core/Storage/ClipboardDB.hpp"
#include "e2e/DesktopTools.hpp"
#include "platform/fake/FakeFileDialogs.hpp"
#include "support/ProgramDependencies.hpp"
#include "support/TempDataHome.hpp"

#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>

using namespace qm;

namespace {

QString run(const QString& program, const QStringList& arguments) { return e2e::runTool(program, arguments); }

void key(const QString& keys)
{
    run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("--clearmodifiers"), keys});
}
void type(const QString& text)
{
    run(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), text});
}

} // namespace

TEST(PaletteOnDesktop, CalculationToClipboardAndSettingsRow)
{
    test::TempDataHome home;
    ASSERT_TRUE(home.isValid());
    AppCoordinator coordinator(test::programDependencies(
        home.path(QStringLiteral("Quillmoor")),
        {.fileDialogs = std::make_unique<FakeFileDialogs>(), .systemLanguages = true, .onboarded = true}));
    QuillmoorAppDelegate delegate(coordinator);
    delegate.applicationDidFinishLaunching();

    ASSERT_TRUE(e2e::waitWithEvents([&] {
        return coordinator.hotkeyManager().registeredShortcuts().contains(AppShellIDs::commandPaletteHotkey);
    })) << "the palette's hot key is held";
    FloatingPanelController* palette = delegate.commandPalettePanel();
    ASSERT_NE(palette, nullptr);

    key(QStringLiteral("alt+space"));
    ASSERT_TRUE(e2e::waitWithEvents([&] { return palette->isVisible(); })) << "Alt+Space opens the palette";
    type(QStringLiteral("2+3"));
    key(QStringLiteral("Return"));
    ASSERT_TRUE(e2e::waitWithEvents([&] { return !palette->isVisible(); })) << "Return closes it";
    EXPECT_EQ(
        run(QStringLiteral("xclip"), {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")}),
        QStringLiteral("5"));

    // Another page first, so the overview afterwards is the settings row's doing.
    coordinator.setSelectedSettingsDestination(SettingsDestination::general());
    key(QStringLiteral("alt+space"));
    ASSERT_TRUE(e2e::waitWithEvents([&] { return palette->isVisible(); }));
    type(QStringLiteral("settings"));
    // The built-in search templates offer a search for any text first; the settings row
    // is the last, one Up from the first.
    key(QStringLiteral("Up"));
    key(QStringLiteral("Return"));
    ASSERT_TRUE(e2e::waitWithEvents([&] {
        return delegate.settingsWindow() && delegate.settingsWindow()->isVisible();
    })) << "the settings window opens";
    auto* view = delegate.settingsWindow()->findChild<SettingsWindowView*>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(coordinator.selectedSettingsDestination(), SettingsDestination::overview());
    EXPECT_EQ(view->shownDestination(), SettingsDestination::overview());
    EXPECT_FALSE(palette->isVisible());

    delegate.applicationWillTerminate();
}
