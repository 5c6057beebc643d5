/*
 * Runs the shelf as a module of the coordinator and checks its settings, drag watch, shortcut,
 * palette rows, control-center tile and clean-up. Saved settings and taken shortcuts are arranged
 * in `prepare`, before make() or started() brings the module up. The tests then send pointer
 * motion to the keyboard tap, press the hot key or call the runtime, and the effect shows in the
 * panel, the store, the settings file or a toast. Shakes and hot keys may act only once the event
 * loop runs, so their checks wait or process events first.
 */
#include "FileShelfHarness.hpp"

#include "app/App/SoftWarningToastManager.hpp"
#include "core/Storage/AppSettings.hpp"

#include <QFileInfo>
#include <QSignalSpy>
#include <QTimeZone>

namespace qm::test {
namespace {

constexpr std::uint32_t keyS = 1;               // the document key code of S
constexpr std::uint32_t controlOption = 0x1800; // ⌃⌥

// A known stamp for the settings file. Saving replaces it with the current time, so an unchanged
// stamp shows that nothing was written and a later one shows a save. The machine's clock must be
// past it.
QDateTime fixedDate() { return QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5), Qt::UTC); }

TEST_F(FileShelfTest, LoadsTheShakePreferenceWithoutWritingIt)
{
    prepare = [](CoordinatorHarness& harness) {
        harness.writeSettings([](AppSettings& s) {
            s.fileShelfShakeEnabled = false;
            s.updatedAt = fixedDate();
        });
    };
    FileShelfModuleRuntime& rt = make();
    // Starting and reloading are both run, as either could write back the value it has just read.
    rt.start();
    rt.reloadConfiguration();
    EXPECT_FALSE(rt.isShakeToOpenEnabled());
    EXPECT_FALSE(rt.isWatchingDrags());
    EXPECT_EQ(h.settingsOnDisk().updatedAt, fixedDate());
}

TEST_F(FileShelfTest, EverySwitchOfTheShakeSavesAndReinstallsTheWatch)
{
    prepare = [](CoordinatorHarness& harness) {
        harness.writeSettings([](AppSettings& s) { s.updatedAt = fixedDate(); });
    };
    FileShelfModuleRuntime& rt = started();
    ASSERT_TRUE(rt.isWatchingDrags());
    // The watch asks for motion while a button is held, which is all that a drag needs.
    EXPECT_EQ(h.keyboardTap->motionInterest(), KeyboardTap::MotionInterest::whileButtonHeld);
    QSignalSpy changed(&rt, &FileShelfModuleRuntime::shakeToOpenEnabledChanged);
    QSignalSpy watching(&rt, &FileShelfModuleRuntime::isWatchingDragsChanged);

    // The value it already has: saved again with a new date, the watch made again.
    rt.setShakeToOpenEnabled(true);
    EXPECT_EQ(changed.count(), 0);
    // The old watch goes and a new one comes, false and then true, although the preference did not
    // change and its own signal stays silent.
    EXPECT_EQ(watching.count(), 2);
    EXPECT_GT(h.settingsOnDisk().updatedAt, fixedDate());
    EXPECT_TRUE(h.settingsOnDisk().fileShelfShakeEnabled);

    rt.setShakeToOpenEnabled(false);
    EXPECT_FALSE(rt.isWatchingDrags());
    // Switching off ends the subscription itself; the motion is not just received and ignored.
    EXPECT_EQ(h.keyboardTap->subscriberCount(), 0);
    EXPECT_FALSE(h.settingsOnDisk().fileShelfShakeEnabled);

    // Stopped: the switch is saved, no watch appears.
    h.coordinator->setModuleEnabled(false, ModuleID::fileshelf);
    rt.setShakeToOpenEnabled(true);
    EXPECT_TRUE(h.settingsOnDisk().fileShelfShakeEnabled);
    EXPECT_FALSE(rt.isWatchingDrags());
}

TEST_F(FileShelfTest, AShakeWhileDraggingOpensTheShelfNextToThePointer)
{
    started();
    shake();
    ASSERT_TRUE(waitUntil([this] { return panel().isVisible(); }));
    // Centred on the pointer (700, 450), which is 0.55 of the height above the bottom.
    EXPECT_EQ(panel().frame(), QRectF(530, 279, 340, 380));
    EXPECT_TRUE(runtime().shakeDetector().lastTriggeredAt());
}

TEST_F(FileShelfTest, SlowDragsDragsWithoutTheLeftButtonAndInterruptedShakesOpenNothing)
{
    started();
    // Slow: never more than 2.5 points sideways per event.
    for (int i = 0; i < 200; ++i) {
        h.keyboardTap->move(QPointF(500 + (i % 40 < 20 ? i % 20 : 20 - i % 20) * 2.0, 300), 1u);
    }
    // The right button held instead of the left.
    for (int i = 0; i < 6; ++i) {
        h.keyboardTap->move(QPointF(i % 2 ? 540 : 500, 300), 4u);
    }
    // Two reversals, the button released, two more.
    shake(3);
    // The release has to discard the reversals seen so far, or the two before it and the two after
    // would add up.
    h.keyboardTap->send(TapButtonEvent{false, 1, QPointF(500, 300), 0});
    shake(3);
    QCoreApplication::processEvents();
    // The window is made when the shelf is first shown, so a null pointer proves that it was not
    // opened even for a moment.
    EXPECT_FALSE(panel().panel());
    EXPECT_FALSE(runtime().shakeDetector().lastTriggeredAt());
}

TEST_F(FileShelfTest, AShakeOverAVisibleShelfLeavesItWhereItIs)
{
    FileShelfModuleRuntime& rt = started();
    rt.openShelf(false);
    ASSERT_TRUE(settled());
    const QRectF frame = panel().frame();
    // Placed anew, the shelf would go to (16, 16), since 100 - 170 and 100 - 171 both fall outside
    // the screen. An unchanged frame therefore shows that it stayed.
    h.screens->setCursorLocation(QPointF(100, 100));
    shake();
    QCoreApplication::processEvents();
    EXPECT_TRUE(panel().isVisible());
    EXPECT_EQ(panel().frame(), frame);
    EXPECT_TRUE(rt.shakeDetector().lastTriggeredAt()); // the pause still began
}

TEST_F(FileShelfTest, ThePrimaryActionTogglesTheShelfAtTheRightEdge)
{
    FileShelfModuleRuntime& rt = started();
    rt.triggerPrimaryAction();
    EXPECT_TRUE(panel().isVisible());
    // x = 1440 - 340 - 28 = 1072 leaves 28 at the right, and y = 450 - 190 = 260 centres the panel
    // on a screen 900 high.
    EXPECT_EQ(panel().frame(), QRectF(1440 - 340 - 28, 450 - 190, 340, 380));
    rt.triggerPrimaryAction();
    EXPECT_FALSE(panel().isVisible());
    // The controller already counts as hidden, but the window is still fading. Waiting keeps the
    // show by hot key apart from that fade.
    ASSERT_TRUE(waitUntil([this] { return !panel().panel()->isVisible(); }));
    // The shell's hot key runs the same toggle.
    EXPECT_TRUE(h.hotkeys->press(keyS, controlOption));
    EXPECT_TRUE(waitUntil([this] { return panel().isVisible(); }));
}

TEST_F(FileShelfTest, ARefusedShortcutIsToldAndTheShakeStillWorks)
{
    // The keys must be taken before the module starts, because it registers its shortcut then.
    prepare = [](CoordinatorHarness& harness) { harness.hotkeys->takenElsewhere(keyS, controlOption); };
    FileShelfModuleRuntime& rt = started();
    EXPECT_EQ(h.coordinator->toastManager().currentMessage(),
              QStringLiteral("File Shelf shortcut conflict: Ctrl+Alt+S"));
    EXPECT_EQ(h.coordinator->toastManager().currentSymbol(), QStringLiteral("exclamationmark.triangle"));
    // The refusal costs the shortcut alone: the module runs on and its drag watch is in place.
    EXPECT_TRUE(rt.isRunning());
    shake();
    EXPECT_TRUE(waitUntil([this] { return panel().isVisible(); }));
}

TEST_F(FileShelfTest, WithoutAShortcutThePaletteNamesTheControlCenterAndNoToastShows)
{
    prepare = [](CoordinatorHarness& harness) {
        harness.writeSettings([](AppSettings& s) { s.hotkeys[QStringLiteral("fileshelf")] = QString(); });
    };
    FileShelfModuleRuntime& rt = started();
    EXPECT_FALSE(h.coordinator->toastManager().currentMessage());
    const QList<CommandPaletteItem> rows = rt.commandPaletteItems(QString());
    ASSERT_EQ(rows.size(), 1);
    // The subtitle needs some way to open the shelf in its brackets, so the Control Center stands
    // where the shortcut would be.
    EXPECT_EQ(rows.at(0).subtitle, QStringLiteral("Toggle floating drop tray (Control Center)"));
    EXPECT_FALSE(rows.at(0).badge);
}

TEST_F(FileShelfTest, PaletteRowsFollowTheStagedItemsAndTheQuery)
{
    FileShelfModuleRuntime& rt = started();
    QList<CommandPaletteItem> rows = rt.commandPaletteItems(QString());
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.at(0).id, QStringLiteral("fileshelf.toggle"));
    EXPECT_EQ(rows.at(0).title, QStringLiteral("File Shelf"));
    EXPECT_EQ(rows.at(0).subtitle, QStringLiteral("Toggle floating drop tray (Ctrl+Alt+S)"));
    EXPECT_EQ(rows.at(0).badge, QStringLiteral("⌃⌥S"));
    EXPECT_EQ(rows.at(0).sfSymbol, QStringLiteral("tray.and.arrow.down"));
    // An empty shelf offers no Quick Look row, so there is nothing for this query to find.
    EXPECT_TRUE(rt.commandPaletteItems(QStringLiteral("preview")).isEmpty());

    store().addFileURLs({userFile("a"), userFile("b"), userFile("c")});
    // A query of blanks counts as none and gives all three rows. The one in capitals below shows
    // that case does not matter.
    rows = rt.commandPaletteItems(QStringLiteral("   "));
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows.at(1).id, QStringLiteral("fileshelf.quicklook"));
    EXPECT_EQ(rows.at(1).subtitle, QStringLiteral("3 items on File Shelf"));
    EXPECT_EQ(rows.at(2).id, QStringLiteral("fileshelf.clear"));
    EXPECT_EQ(rows.at(2).subtitle, QStringLiteral("Remove all 3 staged items"));
    for (const CommandPaletteItem& row : rows) {
        EXPECT_EQ(row.moduleID, ModuleID::fileshelf);
    }
    rows = rt.commandPaletteItems(QStringLiteral("PREVIEW"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.at(0).id, QStringLiteral("fileshelf.quicklook"));

    // Quick Look opens the shelf and the preview; Clear empties the shelf.
    rows.at(0).action();
    EXPECT_TRUE(panel().isVisible());
    EXPECT_TRUE(panel().isPreviewVisible());
    rt.commandPaletteItems(QStringLiteral("clear")).at(0).action();
    EXPECT_EQ(rt.stagedItemCount(), 0);
    EXPECT_FALSE(panel().isPreviewVisible());
}

TEST_F(FileShelfTest, TheTileShowsTheShelfWhileOpenOrHoldingItems)
{
    FileShelfModuleRuntime& rt = started();
    QSignalSpy changed(&rt, &ModuleRuntimeProtocol::controlCenterStateChanged);
    // Closed and empty, the shelf has no tile state at all. Once open it reads "Open"; with items
    // staged the count takes over and remains after the shelf is closed.
    EXPECT_FALSE(rt.controlCenterState());
    rt.openShelf(false);
    EXPECT_EQ(rt.controlCenterState(), (ControlCenterModuleState{true, QStringLiteral("Open"), std::nullopt}));
    store().addFileURLs({userFile("a"), userFile("b"), userFile("c")});
    rt.triggerPrimaryAction();
    EXPECT_EQ(rt.controlCenterState(), (ControlCenterModuleState{true, QStringLiteral("3 staged"), std::nullopt}));
    // Opening, staging and closing make three changes. More are allowed, as one step may signal
    // more than once.
    EXPECT_GE(changed.count(), 3);
}

TEST_F(FileShelfTest, StoppingForgetsTheItemsAndDeletesOnlyWhatTheShelfWrote)
{
    FileShelfModuleRuntime& rt = started();
    const QUrl mine = stageAFileAndANote();

    h.coordinator->setModuleEnabled(false, ModuleID::fileshelf);
    EXPECT_FALSE(rt.isRunning());
    EXPECT_FALSE(rt.isWatchingDrags());
    EXPECT_FALSE(panel().isVisible());
    EXPECT_EQ(rt.stagedItemCount(), 0);
    EXPECT_TRUE(shelfFiles().isEmpty());
    EXPECT_TRUE(QFileInfo::exists(mine.toLocalFile()));

    h.coordinator->setModuleEnabled(true, ModuleID::fileshelf);
    // The same runtime object is started again and has to begin with an empty shelf, not with the
    // list it had.
    rt.openShelf(false);
    EXPECT_EQ(rt.stagedItemCount(), 0);
}

// The program's end deletes what the shelf wrote, as a stop does, and never the user's own
// files; it leaves the staged items to the process's end rather than unstage them one
// view at a time.
TEST_F(FileShelfTest, TheProgramsEndDeletesOnlyWhatTheShelfWrote)
{
    FileShelfModuleRuntime& rt = started();
    const QUrl mine = stageAFileAndANote();
    // Attached after the staging, so whatever it counts was removed by the shutdown.
    QSignalSpy removed(&store(), &FileShelfStore::itemsRemoved);

    h.coordinator->shutdownAllModules();
    EXPECT_FALSE(rt.isRunning());
    EXPECT_TRUE(shelfFiles().isEmpty());
    EXPECT_TRUE(QFileInfo::exists(mine.toLocalFile()));
    EXPECT_EQ(removed.count(), 0);
}

} // namespace
} // namespace qm::test
