// A disabled module's settings page shows what it would do, and its controls that act
// wait until the module is enabled, except those that work whether or not it runs.
#include "CoordinatorHarness.hpp"

#include "app/Modules/FileShelf/FileShelfModuleRuntime.hpp"
#include "app/Modules/FileShelf/FileShelfPanelController.hpp"
#include "app/Modules/KeepAwake/KeepAwakeModuleRuntime.hpp"
#include "app/Modules/KeepAwake/KeepAwakeSettingsView.hpp"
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

TEST(DisabledModuleActions, ASettingsPageActsWhileItsModuleIsEnabledOrWhereItsActionsNeedNoneRunning)
{
    struct Case {
        ModuleID module;
        QStringList actions;
        bool worksWhileOff;
    };
    const Case cases[] = {
        {ModuleID::tessel, {QStringLiteral("Open Overlay"), QStringLiteral("apply")}, false},
        {ModuleID::workspaces, {QStringLiteral("Launch")}, false},
        {ModuleID::menubar, {QStringLiteral("Collapse")}, false},
        {ModuleID::alttab, {QStringLiteral("Open Switcher")}, false},
        {ModuleID::quicknotes, {QStringLiteral("Open Scratchpad"), QStringLiteral("Open")}, false},
        {ModuleID::utilities, {QStringLiteral("Open Studio"), QStringLiteral("Pick Screen Color")}, false},
        {ModuleID::recorder, {QStringLiteral("Start Recording")}, false},
        {ModuleID::keepawake, {QStringLiteral("Activate"), QStringLiteral("1h")}, true},
        {ModuleID::fileshelf, {QStringLiteral("Open Shelf")}, true},
        {ModuleID::screenshot,
         {QStringLiteral("Capture & Annotate"), QStringLiteral("Capture & OCR"), QStringLiteral("Capture & Pin")},
         true},
        {ModuleID::quicklink, {QStringLiteral("Launch")}, true},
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
        expect(test.worksWhileOff);
    }
}

TEST(DisabledModuleActions, KeepAwakeAndTheShelfWorkFromTheirPagesWhileTheModuleIsOff)
{
    CoordinatorHarness h;
    h.writeSettings([](AppSettings& s) { s.enabledModules.clear(); });
    AppCoordinator& c = h.make();
    c.startEnabledModules();
    auto& keepAwake = static_cast<KeepAwakeModuleRuntime&>(c.runtime(ModuleID::keepawake));
    ASSERT_FALSE(keepAwake.isRunning());
    const std::unique_ptr<QWidget> page = keepAwake.makeSettingsView();
    auto* view = qobject_cast<KeepAwakeSettingsView*>(page.get());
    ASSERT_TRUE(view);

    buttonNamed(*page, QStringLiteral("15m"))->click();
    EXPECT_TRUE(keepAwake.isActive());
    EXPECT_TRUE(keepAwake.isTicking()) << "the countdown runs";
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
    EXPECT_FALSE(shelf.isRunning());
}

} // namespace
} // namespace qm::test
