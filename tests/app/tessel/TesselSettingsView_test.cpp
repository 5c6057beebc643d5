/*
 * Drives the grid module's settings page and its add-preset sheet through their real widgets, over
 * a coordinator harness with fake screens, permissions and hotkeys. A test first seeds the files
 * or settings, then calls h.make(), and then builds the page, because the page needs the runtime
 * that the coordinator owns. Clicks and key presses go from the widgets into the runtime, and the
 * checks read the result back from the page, the runtime, the registered hotkeys or the files on
 * disk. Rows are rebuilt through queued events, so tests that change the preset list settle the
 * event loop before they look at rows again.
 */
#include "app/App/HotkeyRecorderView.hpp"
#include "app/App/NoRoomNotice.hpp"
#include "app/App/PermissionManager.hpp"
#include "app/App/SoftWarningToastManager.hpp"
#include "app/App/TextEntryLimit.hpp"
#include "app/Modules/Tessel/TesselAddPresetSheet.hpp"
#include "app/Modules/Tessel/TesselInteractiveCanvas.hpp"
#include "app/Modules/Tessel/TesselModeSegmentedPill.hpp"
#include "app/Modules/Tessel/TesselModuleRuntime.hpp"
#include "app/Modules/Tessel/TesselPresets.hpp"
#include "app/Modules/Tessel/TesselSettingsView.hpp"
#include "app/Modules/Tessel/TesselStepper.hpp"
#include "app/UI/DesignSystem/QuietButton.hpp"
#include "app/coordinator/CoordinatorHarness.hpp"
#include "app/ui/support/LongSettingsList.hpp"
#include "app/ui/support/ShortenedList.hpp"
#include "core/Storage/TextLimits.hpp"
#include "support/FileContents.hpp"
#include "support/FullestFiles.hpp"
#include "support/PastedPastLimit.hpp"

#include <QAbstractButton>
#include <QLineEdit>
#include <QSlider>
#include <QTest>
#include <gtest/gtest.h>

namespace qm {
namespace {

using test::CoordinatorHarness;

// Each test gets its own harness, so no settings, presets or hotkeys pass from one test to the
// next. The coordinator does not exist until a test calls h.make(); runtime() and page() need that
// call to have been made.
class SettingsViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Kept as a callback and not run here, so a test can put its own in its place before it
        // calls h.make().
        h.prepare = [](CoordinatorHarness& harness) {
            harness.screens->setScreens(
                {ScreenInfo{QStringLiteral("DP-1"), QRectF(0, 0, 1440, 900), QRectF(0, 0, 1440, 900)}});
            harness.probe->setAccessibility(PermissionStatus{true, {}});
        };
    }
    TesselModuleRuntime& runtime()
    {
        // The cast is unchecked: it relies on the tessel module ID being served by a
        // TesselModuleRuntime.
        return static_cast<TesselModuleRuntime&>(h.coordinator->runtime(ModuleID::tessel));
    }
    std::unique_ptr<TesselSettingsView> page()
    {
        // The view holds a plain pointer to the runtime, so the harness has to outlive it. It does
        // in these tests, as the view is a local of the test and the harness a member of the
        // fixture.
        auto view = std::make_unique<TesselSettingsView>(&runtime());
        // The page is shown and then settled, so that what showing it queues is done before the
        // caller looks at its rows.
        view->show();
        settle();
        return view;
    }
    // The curated presets, the eighth given the module's own shortcut, which it cannot hold.
    std::unique_ptr<TesselSettingsView> pageWithRow7OnTheModulesShortcut()
    {
        QList<TesselPreset> presets = TesselPresets::curatedDefaultPresets();
        // Index 7 is the top-right quarter, which has no shortcut in the curated list, so no other
        // row loses one through this.
        presets[7].hotkey = QStringLiteral("⌃⌥G");
        (void)h.seed.saveTesselPresets(presets);
        h.make();
        // Shortcuts are registered when the module starts. Without this step the row would have no
        // refused registration to report.
        h.coordinator->startEnabledModules();
        return page();
    }
    // Lets queued row rebuilds and deferred deletions happen.
    static void settle()
    {
        // The order matters: the first pass runs the queued rebuilds, which may mark old rows for
        // deletion. processEvents() leaves deferred deletions alone when called outside a running
        // event loop, so they are sent by hand, and the last pass handles what those deletions
        // queued.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    CoordinatorHarness h;
};

// ---------------------------------------------------------------- page

TEST_F(SettingsViewTest, TheWarningCardShowsOnlyWhileWindowControlIsMissing)
{
    // Replaces the callback from SetUp, so this harness starts with the permission refused.
    h.prepare = [](CoordinatorHarness& harness) {
        harness.probe->setAccessibility(PermissionStatus{false, QStringLiteral("no")});
    };
    h.make();
    auto view = page();
    EXPECT_TRUE(view->showsAccessibilityWarning());
    h.probe->setAccessibility(PermissionStatus{true, {}});
    // Changing the probe tells nobody by itself; the refresh makes the permission manager read it
    // again, and the open page has to follow without being rebuilt.
    h.coordinator->permissionManager().refreshStatus();
    EXPECT_FALSE(view->showsAccessibilityWarning());
}

TEST_F(SettingsViewTest, ThePlaygroundStartsInTheStoredDragModeAndStoresChangesOnce)
{
    h.writeSettings([](AppSettings& s) { s.tesselDragMode = QStringLiteral("freeDrag"); });
    h.make();
    auto view = page();
    EXPECT_EQ(view->playgroundMode(), TesselDragMode::freeDrag);
    EXPECT_EQ(view->playgroundPill()->mode(), TesselDragMode::freeDrag);
    // The time stamp stands in for "was the file written": a click that stored the same mode again
    // would move it.
    const QDateTime before = h.settingsOnDisk().updatedAt;
    view->playgroundPill()->button(TesselDragMode::freeDrag)->click(); // the stored mode: nothing stored
    EXPECT_EQ(h.settingsOnDisk().updatedAt, before);
    view->playgroundPill()->button(TesselDragMode::gridSnap)->click();
    EXPECT_EQ(h.settingsOnDisk().tesselDragMode, QStringLiteral("gridSnap"));
    EXPECT_EQ(runtime().dragMode(), TesselDragMode::gridSnap);
}

// Showing the page takes the settings in effect, not what the file holds meanwhile.
TEST_F(SettingsViewTest, ThePageShowsTheSettingsInEffectNotTheFile)
{
    h.writeSettings([](AppSettings& s) {
        s.tesselDragMode = QStringLiteral("freeDrag");
        s.tesselGridCols = 9;
    });
    h.make();
    // The broken text goes in after the coordinator has loaded its settings. A page that read the
    // file again would lose the free-drag mode and the 9 columns.
    test::writeFile(h.coordinator->storage().filePath(PortableStorage::appSettingsFilename), "{");
    auto view = page();
    EXPECT_EQ(view->playgroundMode(), TesselDragMode::freeDrag);
    EXPECT_EQ(runtime().gridCols(), 9);
    // A .corrupt copy beside the file would show that something had tried to load the broken text.
    EXPECT_FALSE(QFile::exists(h.coordinator->storage().filePath(PortableStorage::appSettingsFilename) +
                               QStringLiteral(".corrupt")));
}

TEST_F(SettingsViewTest, ThePageSpeaksTheUILanguageButTheReadoutNever)
{
    h.writeSettings([](AppSettings& s) { s.language = AppLanguage::de; });
    h.make();
    auto view = page();
    EXPECT_EQ(view->columnStepper()->text(), QStringLiteral("Spalten: 8"));
    // The range texts are the same in every language.
    EXPECT_EQ(view->playgroundReadout(), QStringLiteral("Drag across cells (or hold Alt / Shift for Free Drag)."));
    // In a left-to-right language the shown text is the plain one, with no direction marks around
    // it.
    EXPECT_EQ(view->shownPlaygroundReadout(), view->playgroundReadout());
}

TEST_F(SettingsViewTest, InARightToLeftLanguageTheReadoutStillReadsLeftToRight)
{
    h.writeSettings([](AppSettings& s) { s.language = AppLanguage::ar; });
    h.make();
    auto view = page();
    // U+2066 and U+2069 open and close a left-to-right isolate, which keeps the numbers and
    // punctuation of the English text in order inside a right-to-left page.
    EXPECT_EQ(view->shownPlaygroundReadout(),
              QStringLiteral("\u2066Drag across cells (or hold Alt / Shift for Free Drag).\u2069"));
}

TEST_F(SettingsViewTest, GridSizeButtonsSteppersAndSpacing)
{
    // An odd gap from the file is shown as stored; it is moving the slider that snaps, as the end
    // of this test shows.
    h.writeSettings([](AppSettings& s) { s.tesselWindowGap = 5; });
    h.make();
    auto view = page();
    EXPECT_EQ(view->gapText(), QStringLiteral("5 pt"));
    const auto quick = view->quickSizeButtons();
    ASSERT_EQ(quick.size(), 4);
    EXPECT_EQ(quick[1]->text(), QStringLiteral("8×6"));
    // The button whose size equals the current grid is drawn as primary, and the style has to move
    // when the grid changes. The cast is needed because the list is handed out as plain buttons.
    EXPECT_EQ(static_cast<QuietButton*>(quick[1])->style().variant, QuietButtonStyle::Variant::primary);
    EXPECT_EQ(static_cast<QuietButton*>(quick[0])->style().variant, QuietButtonStyle::Variant::secondary);
    quick[2]->click();
    EXPECT_EQ(view->columnStepper()->text(), QStringLiteral("Columns: 12"));
    EXPECT_EQ(view->rowStepper()->text(), QStringLiteral("Rows: 8"));
    EXPECT_EQ(view->sizeBadgeText(), QStringLiteral("12 × 8"));
    EXPECT_EQ(static_cast<QuietButton*>(quick[2])->style().variant, QuietButtonStyle::Variant::primary);
    EXPECT_FALSE(view->columnStepper()->incrementButton()->isEnabled()); // stops at 12
    // Three decrements from this size run into the lower limit, and a step at the limit leaves the
    // value as it is.
    quick[3]->click();
    view->rowStepper()->decrement();
    view->rowStepper()->decrement();
    view->rowStepper()->decrement();
    EXPECT_EQ(runtime().gridRows(), 2); // stops at 2
    EXPECT_EQ(h.settingsOnDisk().tesselGridRows, 2);

    // 7 lies halfway between 6 and 8 and goes up to 8. The runtime, the label and the file must
    // agree on the snapped value, not on the raw 7.
    view->gapSlider()->setValue(7); // snaps to a step of 2
    EXPECT_EQ(runtime().windowGap(), 8);
    EXPECT_EQ(view->gapText(), QStringLiteral("8 pt"));
    EXPECT_EQ(h.settingsOnDisk().tesselWindowGap, 8);
}

TEST_F(SettingsViewTest, ThePlaygroundReadsSnapsAndSavesItsRange)
{
    h.make();
    auto view = page();
    EXPECT_FALSE(view->savePlaygroundButton()->isEnabled());
    EXPECT_FALSE(view->snapWindowButton()->isEnabled());
    EXPECT_EQ(view->playgroundReadout(), QStringLiteral("Drag across cells (or hold Alt / Shift for Free Drag)."));

    // The drag ends 3 points short of the canvas's middle. With 8 columns the middle is the line
    // between the fourth and the fifth, so the range covers columns 1 to 4 and not 5.
    view->playgroundCanvas()->dragEnded({2, 2}, {view->playgroundCanvas()->width() / 2.0 - 3, 170});
    ASSERT_TRUE(view->playgroundGridSelection());
    EXPECT_EQ(view->playgroundReadout(), QStringLiteral("Grid 8×6 · Col 1–4, Row 1–6"));
    EXPECT_TRUE(view->snapWindowButton()->isEnabled());
    // The drawn range carries its own grid size. A later change of the module's grid to 6 × 4 must
    // not reinterpret it, so the readout and the saved preset stay on 8 columns.
    runtime().updateGridDimensions(6, 4);
    EXPECT_EQ(view->playgroundReadout(), QStringLiteral("Grid 8×6 · Col 1–4, Row 1–6"));
    const int before = static_cast<int>(runtime().presets().size());
    view->savePlaygroundButton()->click();
    ASSERT_EQ(runtime().presets().size(), before + 1);
    EXPECT_EQ(runtime().presets().last().name, QStringLiteral("Grid 4×6"));
    EXPECT_EQ(runtime().presets().last().totalCols, 8);

    // The grid range is taken away first, so that the free range is the one left to save.
    view->playgroundCanvas()->setActiveGridSelection(std::nullopt);
    view->playgroundCanvas()->setActiveFreeformSelection(TesselFreeformSelection(0.1, 0.2, 0.125, 0.5));
    view->savePlaygroundAsPreset();
    // 0.125 is 12.5%, which rounds up to 13 in the name.
    EXPECT_EQ(runtime().presets().last().name, QStringLiteral("Free 13%×50%"));
    EXPECT_TRUE(runtime().presets().last().isFreeform);
}

// Snap Window waits for a drawn range only: the module on or off changes nothing.
TEST_F(SettingsViewTest, SnapWindowWaitsForARangeWhetherOrNotTheModuleRuns)
{
    AppCoordinator& c = h.make();
    auto view = page();
    QAbstractButton* snap = view->snapWindowButton();
    // The module is switched off and on while nothing is drawn, to show that a state change alone
    // does not enable the button.
    c.setModuleEnabled(false, ModuleID::tessel);
    c.setModuleEnabled(true, ModuleID::tessel);
    EXPECT_FALSE(snap->isEnabled()) << "no range";

    view->playgroundCanvas()->dragEnded({2, 2}, {view->playgroundCanvas()->width() / 2.0 - 3, 170});
    EXPECT_TRUE(snap->isEnabled());
    c.setModuleEnabled(false, ModuleID::tessel);
    EXPECT_TRUE(snap->isEnabled()) << "module off";
    c.setModuleEnabled(true, ModuleID::tessel);
    EXPECT_TRUE(snap->isEnabled());
}

// ---------------------------------------------------------------- presets card

TEST_F(SettingsViewTest, RestoreDefaultsAddAndDeleteRows)
{
    // An empty list that was saved is different from no file at all: here the page must show its
    // empty state and not fall back to built-in presets.
    h.seed.saveTesselPresets({}).has_value();
    h.make();
    auto view = page();
    EXPECT_TRUE(view->showsEmptyPresets());
    EXPECT_EQ(view->presetRowCount(), 0);
    view->restoreDefaultsButton()->click();
    settle();
    ASSERT_EQ(view->presetRowCount(), 10);
    EXPECT_FALSE(view->showsEmptyPresets());
    EXPECT_EQ(view->presetRecorder(0)->shortcutDisplay(), QStringLiteral("⌃⌥←"));
    EXPECT_EQ(view->presetRecorder(5)->shortcutDisplay(), QStringLiteral("⌃⌥↩"));
    // Index 6 is the first curated preset without a shortcut; its recorder shows an empty text.
    EXPECT_EQ(view->presetRecorder(6)->shortcutDisplay(), QString());
    EXPECT_EQ(view->presetRecorder(0)->registrationID(), TesselPresets::hotkeyID(runtime().presets()[0]));
    // Columns and rows are counted from 1 for the reader: column 0 with a span of 3 on a grid of 6
    // reads "1–3/6".
    EXPECT_EQ(view->presetRowSubtitle(0), QStringLiteral("Col 1–3/6, Row 1–4/4"));
    EXPECT_EQ(view->presetRowSubtitle(2), QStringLiteral("Freeform · (15%, 5%) · 70% × 90%"));

    for (int remaining = 10; remaining > 0; --remaining) {
        // Row 0 is deleted each time, so the rows behind it have to move up and take over its
        // index. The button is fetched anew in each round, since the previous one may have gone
        // with its row.
        view->presetDeleteButton(0)->click();
        settle();
        EXPECT_EQ(view->presetRowCount(), remaining - 1);
    }
    EXPECT_TRUE(view->showsEmptyPresets());
}

TEST_F(SettingsViewTest, AShortcutWrittenOrClearedInARowIsStoredAndRegistered)
{
    h.seed.saveTesselPresets(TesselPresets::curatedDefaultPresets()).has_value();
    h.make();
    // Only the runtime is started here, which is enough for a shortcut written later to be
    // registered at once.
    runtime().start();
    auto view = page();
    // The id is kept to show further down that clearing the shortcut edits the same preset and
    // does not replace it by a new one.
    const QUuid quarter = runtime().presets()[6].id;
    view->presetRecorder(6)->setShortcutDisplay(QStringLiteral("⌃⌥Q"));
    settle();
    EXPECT_EQ(runtime().presets()[6].hotkey, std::optional(QStringLiteral("⌃⌥Q")));
    EXPECT_TRUE(h.registered(TesselPresets::hotkeyID(runtime().presets()[6])));
    // Read back from disk, so a change held in memory alone would fail here.
    EXPECT_EQ(h.onDisk().loadTesselPresets()[6].hotkey, std::optional(QStringLiteral("⌃⌥Q")));

    view->presetRecorder(6)->clear();
    settle();
    EXPECT_EQ(runtime().presets()[6].id, quarter);
    EXPECT_FALSE(runtime().presets()[6].hotkey);
    EXPECT_FALSE(h.registered(TesselPresets::hotkeyID(runtime().presets()[6])));
}

TEST_F(SettingsViewTest, ARowSaysWhenItsShortcutIsNotInForce)
{
    auto view = pageWithRow7OnTheModulesShortcut();
    EXPECT_TRUE(view->presetRowShowsInactiveShortcut(7));
    EXPECT_EQ(view->presetRecorder(7)->shortcutDisplay(), QStringLiteral("⌃⌥G")); // the text is kept
    // Row 0 has a shortcut that was registered and row 8 has none at all; neither is a case for
    // the mark.
    EXPECT_FALSE(view->presetRowShowsInactiveShortcut(0));
    EXPECT_FALSE(view->presetRowShowsInactiveShortcut(8));

    // A shortcut another program takes later turns inactive too.
    h.hotkeys->loseGrab(*h.coordinator->hotkeyManager().numericID(TesselPresets::hotkeyID(runtime().presets()[0])));
    settle();
    EXPECT_TRUE(view->presetRowShowsInactiveShortcut(0));
}

TEST_F(SettingsViewTest, ARefusedPresetShortcutIsSaidOnce)
{
    auto view = pageWithRow7OnTheModulesShortcut();
    h.hotkeys->loseGrab(*h.coordinator->hotkeyManager().numericID(TesselPresets::hotkeyID(runtime().presets()[0])));
    settle();
    // The two rows got here in different ways: row 0 lost a shortcut it held, row 7 never got its
    // own. Both must show the same single message.
    for (const int row : {0, 7}) {
        EXPECT_TRUE(view->presetRowShowsInactiveShortcut(row)) << row;
        EXPECT_FALSE(view->presetRecorder(row)->conflictLabel()) << row << ": not beside the recorder too";
    }
}

TEST_F(SettingsViewTest, BuiltInPresetsThatWereNeverSavedAreNotMarkedInactive)
{
    // No presets file: the built-in ones are read again each time the page shows.
    h.make();
    h.coordinator->startEnabledModules();
    auto view = page();
    // Hiding and showing makes the page read the presets a second time. A hotkey ID is built from
    // the preset's id, so presets that came back with other ids would no longer match what was
    // registered, and their rows would be marked.
    view->hide();
    view->show();
    settle();
    for (int row = 0; row < runtime().presets().size(); ++row)
        EXPECT_FALSE(view->presetRowShowsInactiveShortcut(row)) << row;
}

// Presets filling their file to the byte: none of them can take a shortcut more.
QList<TesselPreset> presetsFillingTheirFile()
{
    const qint64 limit = PortableStorage::fileSizeLimit(PortableStorage::tesselPresetsFilename);
    // The helper is given a way to build a list of any length and uses the file's size limit to
    // choose one; what a further whole preset would not fit into is then filled below.
    QList<TesselPreset> presets = test::fullest(limit, [](qsizetype count) {
        QList<TesselPreset> made;
        for (qsizetype i = 0; i < count; ++i)
            made << TesselPresets::fromGrid(TesselGridSelection(0, 0, 1, 1, 4, 2), QStringLiteral("P"));
        return made;
    });
    // What is left goes into names, a byte a letter.
    qint64 left = limit - test::encodedSize(presets);
    for (TesselPreset& preset : presets) {
        // A preset takes what is left or what its own name has room for, whichever is less. With 5
        // bytes left and room for 3 in each name, the first takes 3, the second 2 and the rest
        // none.
        const qint64 more = std::min<qint64>(left, TextLimits::name - preset.name.size());
        preset.name += QString(more, u'p');
        left -= more;
    }
    // Fails if the names together had too little room, in which case the file would not be full
    // and the test using it would prove nothing.
    EXPECT_EQ(left, 0);
    return presets;
}

// A shortcut recorded on a row of a full presets file is refused, as every change that does
// not fit is: the toast says why, and the row shows the shortcut in effect again at once.
TEST_F(SettingsViewTest, AShortcutThePresetsFileHasNoRoomForGoesBackOnItsRow)
{
    const QList<TesselPreset> presets = presetsFillingTheirFile();
    TesselPreset withShortcut = presets.first();
    // The same list with one shortcut added is what recording on row 0 would have to store.
    withShortcut.hotkey = QStringLiteral("⌃⌥Y");
    // Both sides of the limit are checked first: the list as it is fits, and one shortcut more
    // does not. Otherwise a refusal later on could have another cause.
    ASSERT_TRUE(h.seed.fitsInFile(PortableStorage::tesselPresetsFilename, presets));
    ASSERT_FALSE(h.seed.fitsInFile(PortableStorage::tesselPresetsFilename, QList{withShortcut} + presets.mid(1)));
    // The save returns something only when it fails, so an empty result means the full file is in
    // place.
    ASSERT_FALSE(h.seed.saveTesselPresets(presets));
    // The file's bytes are kept, to show at the end that the refused change did not touch it.
    const QByteArray stored = test::readFile(h.seed.filePath(PortableStorage::tesselPresetsFilename));
    h.make();
    h.coordinator->startEnabledModules();
    test::LongSettingsList window(*h.coordinator, ModuleID::tessel);
    auto* view = window.view<TesselSettingsView>();
    ASSERT_NE(view, nullptr);
    HotkeyRecorderView* recorder = view->presetRecorder(0);
    ASSERT_NE(recorder, nullptr);

    recorder->toggleRecording();
    ASSERT_TRUE(recorder->isRecording());
    // Ctrl and Alt with Y is what the recorder would show as ⌃⌥Y, the shortcut that was just found
    // not to fit.
    QTest::keyClick(recorder, Qt::Key_Y, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_FALSE(recorder->isRecording());
    EXPECT_FALSE(recorder->conflictLabel()) << "not taken by another";
    EXPECT_EQ(h.coordinator->toastManager().currentMessage(),
              NoRoomNotice::message(h.coordinator->localization(), PortableStorage::tesselPresetsFilename));
    // Checked before the window settles: the recorder has to go back by itself and not wait for a
    // queued rebuild of its row.
    EXPECT_EQ(recorder->shortcutDisplay(), QString()) << "the row shows the shortcut in effect: none";
    EXPECT_EQ(recorder->buttonText(), QStringLiteral("\u2014"));
    window.settle();
    EXPECT_FALSE(runtime().presets().first().hotkey);
    // The recorder is fetched again, because settling may have replaced the row that held the
    // earlier one.
    EXPECT_EQ(view->presetRecorder(0)->shortcutDisplay(), QString());
    EXPECT_FALSE(h.registered(TesselPresets::hotkeyID(runtime().presets().first())));
    EXPECT_EQ(test::readFile(h.seed.filePath(PortableStorage::tesselPresetsFilename)), stored);
}

// As many presets as a full file holds, on the grid page in the settings window: the page
// makes the rows in view, a recorder only for those, each row as high as what it says, and
// a row far down acts on its own preset.
TEST_F(SettingsViewTest, ManyPresetsMakeOnlyTheRowsInView)
{
    constexpr int count = 3000;
    QList<TesselPreset> presets;
    for (int i = 0; i < count; ++i) {
        // The start column cycles through 0 to 3, so neighbouring rows differ in their range as
        // well as in their names.
        presets << TesselPresets::fromGrid(TesselGridSelection(i % 4, 0, 1, 1, 4, 2),
                                           QStringLiteral("Layout %1").arg(i));
    }
    // The module's own shortcut: the row says it does nothing, a line higher than the others.
    presets[2400].hotkey = QStringLiteral("⌃⌥G");
    (void)h.seed.saveTesselPresets(presets);
    h.make();
    h.coordinator->startEnabledModules();
    test::LongSettingsList window(*h.coordinator, ModuleID::tessel);
    window.expectOnlyTheRowsInView(count, [](int i) { return QStringLiteral("Layout %1").arg(i); });
    // The bound is loose on purpose of the row heights, which decide how many fit; it is far
    // enough below 3000 to fail if recorders were made for the whole list.
    EXPECT_LT(window.page()->findChildren<HotkeyRecorderView*>().size(), 40);

    auto* view = window.view<TesselSettingsView>();
    ASSERT_NE(view, nullptr);
    // Row 2400 is far below the first screenful, so asking for it also shows that rows out of view
    // can still be reached by index.
    EXPECT_TRUE(view->presetRowShowsInactiveShortcut(2400));
    EXPECT_FALSE(view->presetRowShowsInactiveShortcut(2401));
    EXPECT_EQ(view->presetRecorder(2400)->shortcutDisplay(), QStringLiteral("⌃⌥G"));
    EXPECT_EQ(view->presetRecorder(2401)->shortcutDisplay(), QString());
    EXPECT_EQ(view->presetRecorder(2401)->registrationID(), TesselPresets::hotkeyID(runtime().presets()[2401]));
    // The write goes to a row in the middle, next to one with a shortcut and one without, so an
    // index off by one would change a neighbour.
    view->presetRecorder(2401)->setShortcutDisplay(QStringLiteral("⌃⌥Q"));
    window.settle();
    EXPECT_EQ(runtime().presets()[2401].hotkey, std::optional(QStringLiteral("⌃⌥Q")));
    EXPECT_EQ(view->presetRecorder(2402)->shortcutDisplay(), QString()) << "the next row keeps its own";
    // Deleting index 2999 leaves 2999 presets, with "Layout 2998" at the end.
    view->presetDeleteButton(count - 1)->click();
    window.settle();
    ASSERT_EQ(runtime().presets().size(), count - 1);
    EXPECT_EQ(runtime().presets().last().name, QStringLiteral("Layout 2998"));
}

// Presets deleted elsewhere: the page scrolled before it catches up shows no row past the
// list's end, then the shorter list.
TEST_F(SettingsViewTest, AListShortenedElsewhereIsScrolledBeforeThePageCatchesUp)
{
    QList<TesselPreset> presets;
    for (int i = 0; i < 200; ++i) {
        presets << TesselPresets::fromGrid(TesselGridSelection(0, 0, 1, 1, 4, 2), QStringLiteral("Layout %1").arg(i));
    }
    (void)h.seed.saveTesselPresets(presets);
    h.make();
    h.coordinator->startEnabledModules();
    test::LongSettingsList window(*h.coordinator, ModuleID::tessel);
    // Presets 120 to 199 go through the runtime and not through the page, which leaves 120 with
    // index 119 as the last. Nothing settles in between, so the page still has the old length when
    // the helper scrolls it.
    for (int i = 120; i < 200; ++i) {
        runtime().deletePreset(presets.at(i).id);
    }
    test::expectTheShortenedListScrolledToItsEnd(window, 119, QStringLiteral("Layout 119"));
}

TEST_F(SettingsViewTest, AFreePresetMissingAFractionShowsItsGridFields)
{
    // Index 2 is the curated centre preset. Its grid fields are a single cell at the top left of 8
    // × 6, which is what the subtitle falls back to once one of the four fractions is gone.
    TesselPreset broken = TesselPresets::curatedDefaultPresets()[2];
    broken.freeformHeight.reset();
    h.seed.saveTesselPresets({broken}).has_value();
    h.make();
    auto view = page();
    EXPECT_EQ(view->presetRowSubtitle(0), QStringLiteral("Col 1–1/8, Row 1–1/6"));
}

// ---------------------------------------------------------------- add-preset sheet

TEST_F(SettingsViewTest, TheSheetOpensOnTheLeftHalfOfTheCurrentGrid)
{
    h.make();
    auto view = page();
    view->addPresetButton()->click();
    TesselAddPresetSheet* sheet = view->addPresetSheet();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->stepper(0)->text(), QStringLiteral("Start Col: 1"));
    EXPECT_EQ(sheet->stepper(1)->text(), QStringLiteral("Width (Cols): 4"));
    EXPECT_EQ(sheet->stepper(2)->text(), QStringLiteral("Start Row: 1"));
    EXPECT_EQ(sheet->stepper(3)->text(), QStringLiteral("Height (Rows): 6"));
    EXPECT_TRUE(sheet->showsSteppers());
    EXPECT_EQ(sheet->nameField()->text(), QString());
    // The arguments are start column, start row, column span, row span and the grid's size: half
    // of 8 columns is 4, over the full 6 rows.
    EXPECT_EQ(sheet->canvas()->activeGridSelection(), TesselGridSelection(0, 0, 4, 6, 8, 6));
    // The first sheet is closed before the grid changes, so the next one opens with fresh values.
    sheet->reject();

    runtime().updateGridDimensions(5, 3);
    view->openAddPreset();
    sheet = view->addPresetSheet();
    // Half of 5 columns is rounded down to 2.
    EXPECT_EQ(sheet->canvas()->activeGridSelection(), TesselGridSelection(0, 0, 2, 3, 5, 3));
}

TEST_F(SettingsViewTest, ThePresetNameKeepsWithinWhatTheStoreTakesAndTheSheetItsSize)
{
    h.make();
    auto view = page();
    view->openAddPreset();
    TesselAddPresetSheet* sheet = view->addPresetSheet();
    ASSERT_TRUE(sheet);
    sheet->show();
    // The size is taken before the long paste and compared after the events have run, since a
    // layout change would reach the sheet only then.
    const QSize before = sheet->size();
    test::pasteOver(sheet->nameField(), test::pastLimit(TextLimits::name, u'p'));
    EXPECT_EQ(sheet->nameField()->text().size(), TextLimits::name);
    EXPECT_EQ(h.coordinator->toastManager().currentMessage(),
              TextEntryLimit::cutMessage(TextLimits::name, h.coordinator->localization()));
    QCoreApplication::processEvents();
    EXPECT_EQ(sheet->size(), before);
    sheet->saveButton()->click();
    // The cut name is also saved and read back from disk, so the field's limit and the store's
    // limit are shown to agree.
    EXPECT_EQ(h.onDisk().loadTesselPresets().last().name.size(), TextLimits::name) << "the store takes it";
}

TEST_F(SettingsViewTest, SavingFromTheSheetNamesTrimsAndAppends)
{
    h.make();
    auto view = page();
    const int before = static_cast<int>(runtime().presets().size());
    view->openAddPreset();
    // Saved without a name typed in, so the name is made from the range: 4 columns by 6 rows.
    view->addPresetSheet()->save();
    ASSERT_EQ(runtime().presets().size(), before + 1);
    EXPECT_EQ(runtime().presets().last().name, QStringLiteral("Grid 4×6"));

    view->openAddPreset();
    view->addPresetSheet()->nameField()->setText(QString());
    // Real key presses are used because QLineEdit reports them as edits by the user, which
    // setText() does not do. The spaces at both ends are trimmed on saving.
    QTest::keyClicks(view->addPresetSheet()->nameField(), QStringLiteral("  Wide  "));
    view->addPresetSheet()->saveButton()->click();
    EXPECT_EQ(runtime().presets().last().name, QStringLiteral("Wide"));

    view->openAddPreset();
    view->addPresetSheet()->cancelButton()->click();
    // Two presets were saved above; the cancelled sheet adds none.
    EXPECT_EQ(runtime().presets().size(), before + 2);
}

TEST_F(SettingsViewTest, StepperValuesStayStoredWhileTheShownOnesAreClamped)
{
    h.make();
    auto view = page();
    view->openAddPreset();
    TesselAddPresetSheet* sheet = view->addPresetSheet();
    // Ten steps from column 1 would lead to 11, but the grid ends at 8.
    for (int i = 0; i < 10; ++i) {
        sheet->stepper(0)->increment();
    }
    EXPECT_EQ(sheet->stepper(0)->text(), QStringLiteral("Start Col: 8"));
    // From the eighth column on there is room for one column, so the width reads 1 while the 4
    // entered before stays in the state.
    EXPECT_EQ(sheet->stepper(1)->text(), QStringLiteral("Width (Cols): 1"));
    EXPECT_EQ(view->addPresetState().colSpan, 4); // as stored
    EXPECT_EQ(view->addPresetState().grid, TesselGridSelection(7, 0, 1, 6, 8, 6));
    sheet->save();
    const TesselPreset saved = runtime().presets().last();
    EXPECT_EQ(saved.col, 7);
    // Saving takes the clamped range, not the stored span of 4, so the preset cannot reach beyond
    // its grid.
    EXPECT_EQ(saved.colSpan, 1);
    EXPECT_EQ(saved.name, QStringLiteral("Grid 1×6"));
}

TEST_F(SettingsViewTest, TemplatesFillTheSheet)
{
    h.make();
    auto view = page();
    view->openAddPreset();
    TesselAddPresetSheet* sheet = view->addPresetSheet();
    sheet->templateButton(TesselAddPresetState::Template::leftTwoThirds)->click();
    // Two thirds of 8 columns is 5.33, cut to 5.
    EXPECT_EQ(sheet->canvas()->activeGridSelection(), TesselGridSelection(0, 0, 5, 6, 8, 6));
    EXPECT_EQ(sheet->nameField()->text(), QStringLiteral("Left Two-Thirds"));
    sheet->templateButton(TesselAddPresetState::Template::rightThird)->click();
    // A third of 8 is 2.67, cut to 2 and set against the right edge, so it starts at 8 - 2 = 6.
    // Column 5 belongs to neither this template nor the one before.
    EXPECT_EQ(sheet->canvas()->activeGridSelection(), TesselGridSelection(6, 0, 2, 6, 8, 6));

    sheet->templateButton(TesselAddPresetState::Template::centre70)->click();
    // This template is a free range, so choosing it also switches the pill and takes the grid
    // steppers away.
    EXPECT_EQ(sheet->modePill()->mode(), TesselDragMode::freeDrag);
    EXPECT_FALSE(sheet->showsSteppers());
    EXPECT_EQ(sheet->freeformLine(), QStringLiteral("Freeform Range: Origin (15%, 5%) · Size 70% × 90%"));
    // Back to grid snap: the free range stays until a grid range is drawn.
    sheet->modePill()->button(TesselDragMode::gridSnap)->click();
    EXPECT_FALSE(sheet->showsSteppers());
    EXPECT_FALSE(sheet->freeformLine().isEmpty());
    sheet->save();
    TesselPreset saved = runtime().presets().last();
    // The pill says grid snap at this moment, but the range that is set decides what is saved, not
    // the mode.
    EXPECT_TRUE(saved.isFreeform);
    EXPECT_EQ(saved.name, QStringLiteral("Center 70%"));
    EXPECT_EQ(saved.freeformX, 0.15);
    EXPECT_EQ(saved.freeformHeight, 0.9);

    view->openAddPreset();
    sheet = view->addPresetSheet();
    sheet->templateButton(TesselAddPresetState::Template::centre70)->click();
    sheet->nameField()->clear();
    // A space typed and removed again leaves the field empty through the user's own keys, not just
    // through clear(). The template's name is then gone for good and the name comes from the
    // range.
    QTest::keyClick(sheet->nameField(), Qt::Key_Space);
    QTest::keyClick(sheet->nameField(), Qt::Key_Backspace);
    sheet->save();
    EXPECT_EQ(runtime().presets().last().name, QStringLiteral("Free 70%×90%"));
}

TEST_F(SettingsViewTest, FreeModeWithoutAFreeRangeSavesTheGridRange)
{
    h.make();
    auto view = page();
    view->openAddPreset();
    TesselAddPresetSheet* sheet = view->addPresetSheet();
    // The mode changes but no free range is drawn, so there is no free line to show and the grid
    // range from opening the sheet is still the one to save.
    sheet->modePill()->button(TesselDragMode::freeDrag)->click();
    EXPECT_FALSE(sheet->showsSteppers());
    EXPECT_TRUE(sheet->freeformLine().isEmpty());
    sheet->save();
    EXPECT_FALSE(runtime().presets().last().isFreeform);
    EXPECT_EQ(runtime().presets().last().name, QStringLiteral("Grid 4×6"));
}

} // namespace
} // namespace qm
