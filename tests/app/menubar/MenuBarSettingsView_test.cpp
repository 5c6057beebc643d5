/*
 * Drives the settings page with simulated mouse clicks and compares three things: what the page
 * shows, the state of the runtime behind it and the settings on disk. Each test first stores its
 * settings and chooses a fake tray, and only then has the harness build the page. The clicks then
 * travel from the page to the runtime and the tray, and the checks read the result back through
 * the page's accessors.
 */
#include "MenuBarHarness.hpp"

#include "app/Modules/MenuBarManager/MenuBarManagerSettingsView.hpp"
#include "app/UI/DesignSystem/QuietButton.hpp"
#include "app/UI/DesignSystem/QuietSwitch.hpp"
#include "app/UI/DesignSystem/QuietToggleRow.hpp"
#include "core/I18n/LocalizationManager.hpp"

#include <QTest>
#include <gtest/gtest.h>

namespace qm {
namespace {

class MenuBarPage : public ::testing::Test {
protected:
    test::MenuBarHarness m;

    // Settings and tray setup go in before m.make(), so the page is built from them. The caller
    // owns the page and must keep it alive for as long as it uses the reference from page().
    std::unique_ptr<QWidget> make(const std::function<void(AppSettings&)>& settings = {})
    {
        if (settings)
            m.h.writeSettings(settings);
        m.setUpTray = test::standardTray;
        return m.make().makeSettingsView();
    }
    // A cast to a reference throws std::bad_cast if the widget is of another type, so a wrong page
    // fails the test instead of yielding a null pointer.
    static MenuBarManagerSettingsView& page(const std::unique_ptr<QWidget>& owned)
    {
        return dynamic_cast<MenuBarManagerSettingsView&>(*owned);
    }
    // Returns every primary label rather than the first, so a test can tell no match and two
    // matches apart from exactly one.
    static QStringList primaryOptions(MenuBarManagerSettingsView& view)
    {
        QStringList primary;
        for (QuietButton* button : view.optionButtons())
            if (button->style().variant == QuietButtonStyle::Variant::primary)
                primary << button->text();
        return primary;
    }
};

TEST_F(MenuBarPage, StatusFollowsTheRuntimeAndTheButtonToggles)
{
    auto owned = make();
    MenuBarManagerSettingsView& view = page(owned);
    view.show();
    EXPECT_EQ(view.statusTitle(), "All Tray Icons Visible");
    EXPECT_EQ(view.statusHint(), "Click the chevron in your system tray or press Ctrl+Alt+M to toggle.");
    EXPECT_EQ(view.toggleButton()->text(), "Collapse");
    EXPECT_FALSE(view.showsUnsupportedNote());
    EXPECT_TRUE(view.guideText().endsWith("3. Click the chevron or press Ctrl+Alt+M to collapse those icons out of "
                                          "sight."));

    QTest::mouseClick(view.toggleButton(), Qt::LeftButton);
    EXPECT_TRUE(m.runtime->isCollapsed());
    EXPECT_EQ(view.statusTitle(), "Hidden Icons Collapsed");
    EXPECT_EQ(view.toggleButton()->text(), "Expand");

    // A collapse the tray refuses leaves the page expanded.
    QTest::mouseClick(view.toggleButton(), Qt::LeftButton);
    // The second click has expanded the icons again, so the failure set here meets the third
    // click, which asks for a collapse.
    m.tray().failure = QStringLiteral("no record");
    QTest::mouseClick(view.toggleButton(), Qt::LeftButton);
    EXPECT_EQ(view.statusTitle(), "All Tray Icons Visible");
    EXPECT_EQ(view.toggleButton()->text(), "Collapse");
}

TEST_F(MenuBarPage, TheOptionThatMatchesExactlyIsTheOnlyPrimaryOne)
{
    struct Case {
        std::int64_t stored;
        QStringList primary;
    };
    // The stored 7 equals none of the offered values, so the expected list is empty: the page
    // neither rounds to 10s nor falls back to Off.
    const Case cases[] = {{0, {"Off"}}, {10, {"10s"}}, {30, {"30s"}}, {7, {}}};
    for (const Case& c : cases) {
        // Each case gets its own harness, so no stored value carries over. The page is declared
        // later and therefore destroyed before it.
        test::MenuBarHarness fresh;
        fresh.h.writeSettings([&](AppSettings& s) { s.menuBarAutoCollapseSeconds = c.stored; });
        auto owned = fresh.make().makeSettingsView();
        EXPECT_EQ(primaryOptions(page(owned)), c.primary) << c.stored;
    }

    auto owned = make([](AppSettings& s) { s.menuBarAutoCollapseSeconds = 10; });
    MenuBarManagerSettingsView& view = page(owned);
    // With 10 seconds stored, asking for the expanded state starts the countdown that the click on
    // Off has to cancel.
    m.runtime->setCollapsed(false);
    ASSERT_TRUE(m.runtime->isAutoCollapsePending());
    QTest::mouseClick(view.optionButtons().front(), Qt::LeftButton);
    EXPECT_EQ(m.runtime->autoCollapseSeconds(), 0);
    EXPECT_FALSE(m.runtime->isAutoCollapsePending()) << "Off cancels a pending collapse";
    EXPECT_EQ(primaryOptions(view), QStringList{"Off"});
    EXPECT_EQ(m.h.settingsOnDisk().menuBarAutoCollapseSeconds, 0);
}

TEST_F(MenuBarPage, StartCollapsedIsStoredAtOnce)
{
    auto owned = make();
    MenuBarManagerSettingsView& view = page(owned);
    view.show();
    QTest::mouseClick(view.startCollapsedRow()->toggle(), Qt::LeftButton);
    EXPECT_TRUE(m.runtime->startCollapsedOnLaunch());
    EXPECT_TRUE(m.h.settingsOnDisk().menuBarStartCollapsed);
    EXPECT_FALSE(m.runtime->isCollapsed()) << "only the next start";
}

TEST_F(MenuBarPage, AnEmptyShortcutLeavesTwoBlanksAndATrayWithoutGeometryIsNamed)
{
    // Set up by hand, because make() would install the standard tray over the empty setup this
    // test needs.
    m.h.writeSettings([](AppSettings& s) { s.hotkeys["menubar"] = QString(); });
    m.setUpTray = [](FakeTrayHider&) {};
    auto owned = m.make().makeSettingsView();
    MenuBarManagerSettingsView& view = page(owned);
    view.show();
    EXPECT_EQ(view.statusHint(), "Click the chevron in your system tray or press  to toggle.");
    EXPECT_TRUE(view.showsUnsupportedNote());
}

TEST_F(MenuBarPage, InArabicThePageRunsRightToLeftInArabic)
{
    auto owned = make([](AppSettings& s) { s.language = AppLanguage::ar; });
    EXPECT_EQ(owned->layoutDirection(), Qt::RightToLeft);
    MenuBarManagerSettingsView& view = page(owned);
    EXPECT_EQ(view.statusTitle(), QStringLiteral("كل أيقونات علبة النظام ظاهرة"));
    // Stops the test here if there are no options, since first() must not be called on an empty
    // list.
    ASSERT_FALSE(view.optionButtons().isEmpty());
    EXPECT_EQ(view.optionButtons().first()->text(), QStringLiteral("إيقاف"));
}

} // namespace
} // namespace qm
