// A disabled module acts on nothing: its settings page shows what it would do, but every
// control that would act on the desktop waits until the module is enabled.
#include "CoordinatorHarness.hpp"

#include "app/Modules/KeepAwake/KeepAwakeModuleRuntime.hpp"
#include "core/Modules/ModuleRegistry.hpp"
#include "core/Storage/IsoDate.hpp"
#include "core/Storage/QuickLinkItem.hpp"
#include "core/Storage/WorkspaceProfile.hpp"

#include <QAbstractButton>
#include <QWidget>
#include <gtest/gtest.h>

namespace qm::test {
namespace {

QAbstractButton* buttonNamed(QWidget& page, const QString& name)
{
    for (QAbstractButton* button : page.findChildren<QAbstractButton*>())
        if (button->text() == name || button->toolTip() == name || button->objectName() == name)
            return button;
    return nullptr;
}

TEST(DisabledModuleActions, ASettingsPageActsOnlyWhileItsModuleIsEnabled)
{
    struct Case {
        ModuleID module;
        QStringList actions;
    };
    const Case cases[] = {
        {ModuleID::tessel, {QStringLiteral("Open Overlay"), QStringLiteral("Snap Window"), QStringLiteral("apply")}},
        {ModuleID::quicklink, {QStringLiteral("Launch")}},
        {ModuleID::screenshot,
         {QStringLiteral("Capture & Annotate"), QStringLiteral("Capture & OCR"), QStringLiteral("Capture & Pin")}},
        {ModuleID::fileshelf, {QStringLiteral("Open Shelf")}},
        {ModuleID::workspaces, {QStringLiteral("Launch")}},
        {ModuleID::menubar, {QStringLiteral("Collapse")}},
        {ModuleID::alttab, {QStringLiteral("Open Switcher")}},
        {ModuleID::keepawake, {QStringLiteral("Activate"), QStringLiteral("1h")}},
        {ModuleID::quicknotes, {QStringLiteral("Open Scratchpad"), QStringLiteral("Open")}},
        {ModuleID::utilities, {QStringLiteral("Open Studio"), QStringLiteral("Pick Screen Color")}},
        {ModuleID::recorder, {QStringLiteral("Start Recording")}},
    };
    CoordinatorHarness h;
    h.writeSettings([](AppSettings& s) { s.enabledModules.clear(); });
    QuickLinkItem link;
    link.id = QUuid::createUuid();
    link.title = QStringLiteral("Docs");
    link.target = QStringLiteral("https://docs.example");
    link.updatedAt = IsoDate::nowUtc();
    ASSERT_FALSE(h.seed.saveQuickLinks({link}));
    WorkspaceProfile profile;
    profile.id = QUuid::createUuid();
    profile.name = QStringLiteral("Desk");
    profile.urls = {QStringLiteral("https://example.org")};
    profile.updatedAt = IsoDate::nowUtc();
    ASSERT_FALSE(h.seed.saveWorkspaces({profile}));
    AppCoordinator& c = h.make();

    for (const Case& test : cases) {
        const std::string name = rawValue(test.module).toStdString();
        const std::unique_ptr<QWidget> page = c.runtime(test.module).makeSettingsView();
        ASSERT_TRUE(page) << name;
        for (const QString& action : test.actions) {
            QAbstractButton* button = buttonNamed(*page, action);
            ASSERT_TRUE(button) << name << " " << action.toStdString();
            EXPECT_FALSE(button->isEnabled()) << name << " " << action.toStdString();
        }
        c.setModuleEnabled(true, test.module);
        for (const QString& action : test.actions)
            EXPECT_TRUE(buttonNamed(*page, action)->isEnabled()) << name << " " << action.toStdString();
        c.setModuleEnabled(false, test.module);
        for (const QString& action : test.actions)
            EXPECT_FALSE(buttonNamed(*page, action)->isEnabled()) << name << " " << action.toStdString();
    }
}

TEST(DisabledModuleActions, KeepAwakeTakesNoInhibitorWhileTheModuleIsOff)
{
    CoordinatorHarness h;
    h.writeSettings([](AppSettings& s) { s.enabledModules.erase(ModuleID::keepawake); });
    AppCoordinator& c = h.make();
    c.startEnabledModules();
    auto& keepAwake = static_cast<KeepAwakeModuleRuntime&>(c.runtime(ModuleID::keepawake));
    keepAwake.activate(keepAwake.selectedPreset());
    EXPECT_FALSE(keepAwake.isActive());
    EXPECT_FALSE(keepAwake.holdsSystemAssertion());
    EXPECT_EQ(h.powerAssertions->held(FakePowerAssertions::Kind::system), 0);
    EXPECT_EQ(h.powerAssertions->held(FakePowerAssertions::Kind::display), 0);

    c.setModuleEnabled(true, ModuleID::keepawake);
    keepAwake.activate(keepAwake.selectedPreset());
    EXPECT_TRUE(keepAwake.isActive());
    EXPECT_TRUE(keepAwake.holdsSystemAssertion());
}

} // namespace
} // namespace qm::test
