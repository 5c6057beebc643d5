/*
 * Checks the tiles the control centre builds from a coordinator: which modules get one, in what
 * order, and what the subtitle reads. Each test has the harness make a coordinator with a chosen
 * set of modules, sets module states or stored settings through the same harness, then calls one
 * of the two builders and compares the tiles returned. The builders take their input from the
 * coordinator, so a changed state shows up in the next list that is built.
 */
#include "app/UI/ControlCenter/ControlTileModel.hpp"
#include "app/ui/support/UiHarness.hpp"

#include <gtest/gtest.h>

using namespace qm;
using namespace qm::test;

class Tiles : public ::testing::Test {
protected:
    QStringList subtitles(const QList<ControlTileModel>& tiles)
    {
        QStringList result;
        for (const ControlTileModel& tile : tiles)
            result << tile.subtitle;
        return result;
    }
    UiHarness ui;
};

TEST_F(Tiles, QuickTilesFollowTheFixedOrderOfEnabledModules)
{
    // The set names quicknotes first, yet keepawake must come out first, so the order is the
    // builder's own. Tessel is enabled too but gives no quick tile, which is why the size is 2 and
    // not 3.
    AppCoordinator& coordinator =
        ui.make(std::set<ModuleID>{ModuleID::quicknotes, ModuleID::keepawake, ModuleID::tessel});
    const auto tiles = ControlCenterTiles::buildQuickTiles(coordinator);
    ASSERT_EQ(tiles.size(), 2);
    EXPECT_EQ(tiles.at(0).moduleID, ModuleID::keepawake);
    EXPECT_EQ(tiles.at(0).title, QStringLiteral("Keep Awake"));
    EXPECT_EQ(tiles.at(0).sfSymbol, QStringLiteral("cup.and.saucer.fill"));
    EXPECT_EQ(tiles.at(1).moduleID, ModuleID::quicknotes);
    EXPECT_EQ(tiles.at(1).subtitle, QStringLiteral("0/7 notes")) << "the module's status, not its shortcut";
}

TEST_F(Tiles, ACountdownTileSubtitle)
{
    AppCoordinator& coordinator = ui.make(std::set<ModuleID>{ModuleID::keepawake});
    ScriptedRuntime& keepAwake = ui.runtime(ModuleID::keepawake);
    struct Case {
        const char* name;
        std::optional<ControlCenterModuleState> state;
        const char* subtitle;
        bool active;
    };
    // Seconds become h:mm:ss from one hour on and mm:ss below it: 5400 is 1:30:00, 3600 is 1:00:00
    // and 59 is 00:59. A negative count is held at 00:00. Without a count the status text is used,
    // and without either the shortcut.
    const std::vector<Case> cases = {
        {"counting down", ControlCenterModuleState{true, std::nullopt, 5400}, "1:30:00", true},
        {"under a minute", ControlCenterModuleState{true, std::nullopt, 59}, "00:59", true},
        {"exactly an hour", ControlCenterModuleState{true, std::nullopt, 3600}, "1:00:00", true},
        {"negative count", ControlCenterModuleState{true, std::nullopt, -1}, "00:00", true},
        {"no timer: status text", ControlCenterModuleState{true, QStringLiteral("Indefinite"), std::nullopt},
         "Indefinite", true},
        {"active without time or text", ControlCenterModuleState{true, std::nullopt, std::nullopt}, "Ctrl+Alt+K", true},
        {"inactive shows the shortcut even with time left", ControlCenterModuleState{false, std::nullopt, 300},
         "Ctrl+Alt+K", false},
        {"no state", std::nullopt, "Ctrl+Alt+K", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One coordinator serves the whole table; each state replaces the last and the tiles are
        // built afresh.
        keepAwake.setState(c.state);
        const auto tiles = ControlCenterTiles::buildQuickTiles(coordinator);
        ASSERT_EQ(tiles.size(), 1);
        EXPECT_EQ(tiles.first().subtitle, QString::fromUtf8(c.subtitle));
        EXPECT_EQ(tiles.first().isActive, c.active);
    }
}

TEST_F(Tiles, OtherQuickTilesShowStatusElseShortcut)
{
    AppCoordinator& coordinator = ui.make(std::set<ModuleID>{ModuleID::menubar, ModuleID::fileshelf});
    ui.runtime(ModuleID::fileshelf).setState(ControlCenterModuleState{true, QStringLiteral("3 items"), std::nullopt});
    // Ten seconds are left here, yet the tile is inactive, so the shortcut wins over the time.
    ui.runtime(ModuleID::menubar).setState(ControlCenterModuleState{false, std::nullopt, 10});
    const auto tiles = ControlCenterTiles::buildQuickTiles(coordinator);
    EXPECT_EQ(subtitles(tiles), (QStringList{QStringLiteral("Ctrl+Alt+M"), QStringLiteral("3 items")}));
    EXPECT_FALSE(tiles.at(0).isActive);
    EXPECT_TRUE(tiles.at(1).isActive);
}

TEST_F(Tiles, ActionTilesShowTheStoredShortcutElseTheCatalogueDefault)
{
    // Stored before the coordinator is made. Only workspaces gets a shortcut of its own; the other
    // five tiles have to fall back to their defaults.
    ui.writeSettings(
        [](AppSettings& settings) { settings.hotkeys[QStringLiteral("workspaces")] = QStringLiteral("⌃⌥⇧W"); });
    AppCoordinator& coordinator =
        ui.make(std::set<ModuleID>{ModuleID::recorder, ModuleID::workspaces, ModuleID::tessel, ModuleID::utilities,
                                   ModuleID::screenshot, ModuleID::alttab});
    const auto tiles = ControlCenterTiles::buildActionTiles(coordinator);
    QList<ModuleID> order;
    for (const ControlTileModel& tile : tiles)
        order << tile.moduleID;
    EXPECT_EQ(order,
              (QList<ModuleID>{ModuleID::tessel, ModuleID::workspaces, ModuleID::alttab, ModuleID::screenshot,
                               ModuleID::recorder, ModuleID::utilities}));
    // The stored glyphs ⌃⌥⇧W come out in words as Ctrl+Alt+Shift+W, in the same form as the
    // defaults.
    EXPECT_EQ(
        subtitles(tiles),
        (QStringList{QStringLiteral("Ctrl+Alt+G"), QStringLiteral("Ctrl+Alt+Shift+W"), QStringLiteral("Alt+Tab"),
                     QStringLiteral("Shift+Super+2"), QStringLiteral("Ctrl+Alt+R"), QStringLiteral("Ctrl+Alt+U")}));
    EXPECT_EQ(tiles.first().title, QStringLiteral("Tessel Grid"));
    EXPECT_EQ(tiles.first().sfSymbol, QStringLiteral("rectangle.split.3x3"));
}
