/*
 * Runs the grid module inside a whole coordinator built on fakes and checks it from settings to
 * moved window. A test first seeds files through the harness, then builds the coordinator, and
 * then acts through the runtime, the palette, a hot key or the overlay. Results are read at the
 * far end: the fake window's frame, the toast, the registered shortcuts and the files on disk.
 * Seeding has to come before make(), because the runtime loads its settings and presets from those
 * files. Where work finishes later, such as a fade or a save, the tests wait for it.
 */
#include "TesselDesk.hpp"

#include "app/App/FloatingPanelController.hpp"
#include "app/App/QuillmoorFloatingPanel.hpp"
#include "app/App/SoftWarningToastManager.hpp"
#include "app/App/WindowTiler.hpp"
#include "app/Modules/Tessel/TesselInteractiveCanvas.hpp"
#include "app/Modules/Tessel/TesselModuleRuntime.hpp"
#include "app/Modules/Tessel/TesselOverlayView.hpp"
#include "app/Modules/Tessel/TesselPresets.hpp"
#include "app/Modules/Tessel/TesselPreviewWindowController.hpp"
#include "app/coordinator/CoordinatorHarness.hpp"
#include "core/Storage/JsonReader.hpp"
#include "support/FileReads.hpp"
#include "support/FileStates.hpp"

#include <QDir>
#include <QFile>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace qm {
namespace {

using test::CoordinatorHarness;

using test::editorPid;
constexpr WindowID editorWindow = 42;

// Keeps the order, so comparing two such lists checks the sequence of presets and not just which
// ones are there.
QList<QUuid> idsOf(const QList<TesselPreset>& presets)
{
    QList<QUuid> ids;
    for (const TesselPreset& p : presets) {
        ids << p.id;
    }
    return ids;
}

// The visible area equals the whole frame here, so tiling numbers come straight from the screen
// size. A test that needs a reserved strip builds its ScreenInfo itself.
ScreenInfo screen(const QString& name, QRectF frame) { return ScreenInfo{name, frame, frame}; }

// A coordinator on fakes with one 1440 × 900 screen, the permission granted and an
// editor window active.
class TesselRuntimeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Stored now and run when the harness builds its fakes, so a test can still wrap or
        // replace it before calling make(). Tests that create a harness of their own do not get
        // this setup.
        h.prepare = [](CoordinatorHarness& harness) {
            harness.screens->setScreens({screen(QStringLiteral("DP-1"), QRectF(0, 0, 1440, 900))});
            harness.probe->setAccessibility(PermissionStatus{true, {}});
            harness.windows->setOwnProcess(100, QStringLiteral("Quillmoor"));
            harness.windows->setProcess(100, 1);
            harness.windows->setProcess(editorPid, 5000);
            WindowDescription d;
            d.id = editorWindow;
            d.pid = editorPid;
            d.wmClass = QStringLiteral("Editor");
            d.role = WindowRole::standard;
            d.resizable = true;
            harness.windows->addWindow(d, QRect(10, 10, 300, 200));
            harness.windows->setActiveWindow(editorWindow);
        };
    }

    AppCoordinator& make()
    {
        AppCoordinator& c = h.make();
        return c;
    }
    // Needs make() to have run. The cast is unchecked and relies on the tessel id being served by
    // this runtime type.
    TesselModuleRuntime& runtime()
    {
        return static_cast<TesselModuleRuntime&>(h.coordinator->runtime(ModuleID::tessel));
    }
    QRect editorFrame() { return h.windows->window(editorWindow)->frame; }
    // Null until the panel has been created, or when its content is something else. Tests ask for
    // it again after reopening instead of keeping the pointer.
    TesselOverlayView* overlay()
    {
        auto* panel = static_cast<QuillmoorFloatingPanel*>(runtime().panelController()->panel());
        return panel ? qobject_cast<TesselOverlayView*>(panel->contentWidget()) : nullptr;
    }
    std::optional<QString> toast() { return h.coordinator->toastManager().currentMessage(); }
    // The raw value of a key in app_settings.json.
    nlohmann::json settingsFileValue(const char* key)
    {
        // Parsed as plain JSON and not through AppSettings, so a test sees the number or text as
        // stored, before any clamping.
        QFile file(h.base + QStringLiteral("/app_settings.json"));
        // A file that cannot be opened and a key that is absent both give null, so a comparison
        // with a real value fails in either case.
        if (!file.open(QIODevice::ReadOnly)) {
            return nullptr;
        }
        const auto json = nlohmann::json::parse(file.readAll().toStdString());
        return json.contains(key) ? json.at(key) : nlohmann::json(nullptr);
    }

    CoordinatorHarness h;
};

// ---------------------------------------------------------------- configuration

struct LegacyCase {
    const char* name;
    // An empty optional means the old key is not set at all. QVariant lets a case store a value of
    // the wrong type, such as text for the gap or a number for the mode.
    std::optional<QVariant> legacyGap;
    std::optional<QVariant> legacyMode;
    double storedGap;
    const char* storedMode;
    double expectedGap;
    TesselDragMode expectedMode;
    // Whether the old key is still in the preference store afterwards; an understood key is
    // removed even when its value is not used.
    bool gapKeyRemains;
    bool modeKeyRemains;
    // Whether the settings file was saved again, which should happen only when a stored value
    // really changed.
    bool fileRewritten;
};

TEST_F(TesselRuntimeTest, LegacyKeysAreTakenOverOnceByTheRules)
{
    // The old gap counts only while the stored one is 0: 35 over 0 is taken and limited to 20,
    // while 8 over 4 leaves 4. Text is accepted if it reads as a number. For the mode, only the
    // exact "freeDrag" replaces a stored grid snap; an exact "gridSnap" is removed without effect,
    // and a value that is neither stays in the store untouched.
    const LegacyCase cases[] = {
        {"gap 35 over 0", 35.0, std::nullopt, 0, "gridSnap", 20, TesselDragMode::gridSnap, false, false, true},
        {"gap 8 over 4", 8.0, std::nullopt, 4, "gridSnap", 4, TesselDragMode::gridSnap, false, false, false},
        {"gap as text", QStringLiteral("6"), std::nullopt, 0, "gridSnap", 6, TesselDragMode::gridSnap, false, false,
         true},
        {"gap not a number", QStringLiteral("wide"), std::nullopt, 0, "gridSnap", 0, TesselDragMode::gridSnap, false,
         false, false},
        {"free drag over grid snap", std::nullopt, QStringLiteral("freeDrag"), 0, "gridSnap", 0,
         TesselDragMode::freeDrag, false, false, true},
        {"free drag over free drag", std::nullopt, QStringLiteral("freeDrag"), 0, "freeDrag", 0,
         TesselDragMode::freeDrag, false, false, false},
        {"grid snap is only removed", std::nullopt, QStringLiteral("gridSnap"), 0, "freeDrag", 0,
         TesselDragMode::freeDrag, false, false, false},
        {"another case is left alone", std::nullopt, QStringLiteral("FreeDrag"), 0, "gridSnap", 0,
         TesselDragMode::gridSnap, false, true, false},
        {"not a string is left alone", std::nullopt, 7, 0, "gridSnap", 0, TesselDragMode::gridSnap, false, true, false},
    };
    for (const LegacyCase& c : cases) {
        CoordinatorHarness harness;
        // A fixed time long past, so any save that renews updatedAt is sure to differ from it.
        // That is how an untouched file is told from one rewritten with equal values.
        const QDateTime stamp = QDateTime::fromSecsSinceEpoch(1'600'000'000, Qt::UTC);
        harness.writeSettings([&](AppSettings& s) {
            s.tesselWindowGap = c.storedGap;
            s.tesselDragMode = QString::fromLatin1(c.storedMode);
            s.updatedAt = stamp;
        });
        auto defaults = std::make_unique<FakePreferenceStore>();
        if (c.legacyGap) {
            defaults->setValue(TesselModuleRuntime::legacyWindowGapKey, *c.legacyGap);
        }
        if (c.legacyMode) {
            defaults->setValue(TesselDragModes::legacyDefaultsKey, *c.legacyMode);
        }
        // The store is moved into the harness here, so the checks below look at it through
        // harness.preferences and not through the emptied pointer.
        harness.make(&makeModuleRuntime, std::move(defaults));
        auto& rt = static_cast<TesselModuleRuntime&>(harness.coordinator->runtime(ModuleID::tessel));
        EXPECT_EQ(rt.windowGap(), c.expectedGap) << c.name;
        EXPECT_EQ(rt.dragMode(), c.expectedMode) << c.name;
        EXPECT_EQ(harness.preferences->contains(TesselModuleRuntime::legacyWindowGapKey), c.gapKeyRemains) << c.name;
        EXPECT_EQ(harness.preferences->contains(TesselDragModes::legacyDefaultsKey), c.modeKeyRemains) << c.name;
        const AppSettings onDisk = harness.settingsOnDisk();
        // Compares the two truth values: the time differs exactly in those cases that expect a
        // rewrite.
        EXPECT_EQ(onDisk.updatedAt != stamp, c.fileRewritten) << c.name;
        EXPECT_EQ(onDisk.tesselWindowGap, c.expectedGap) << c.name;
    }
}

TEST_F(TesselRuntimeTest, StoredValuesAreClampedForUseButNotWrittenBack)
{
    // One value below its range, one above and one unknown spelling: rows 1 is used as 2, columns
    // 24 as 12, and "FreeDrag" as grid snap. The file must keep what it held, so merely starting
    // the program does not alter a user's settings.
    h.writeSettings([](AppSettings& s) {
        s.tesselGridRows = 1;
        s.tesselGridCols = 24;
        s.tesselDragMode = QStringLiteral("FreeDrag");
    });
    make();
    EXPECT_EQ(runtime().gridRows(), 2);
    EXPECT_EQ(runtime().gridCols(), 12);
    EXPECT_EQ(runtime().dragMode(), TesselDragMode::gridSnap);
    EXPECT_EQ(settingsFileValue("tessel_grid_rows"), 1);
    EXPECT_EQ(settingsFileValue("tessel_grid_cols"), 24);
    EXPECT_EQ(settingsFileValue("tessel_drag_mode"), "FreeDrag");
}

struct UpdateCase {
    const char* name;
    std::function<void(TesselModuleRuntime&)> update;
    // The state expected after the update. A case that changes only the gap expects the default 8
    // columns and 6 rows here.
    int cols, rows;
    double gap;
};

TEST_F(TesselRuntimeTest, UpdatersClampAndStore)
{
    // Columns come first in updateGridDimensions, so 20 and 0 end as 12 columns and 2 rows. The
    // gap is held between 0 and 20, and NaN, which compares false with every bound, has to end as
    // 0 instead of being stored.
    const UpdateCase cases[] = {
        {"20 × 0", [](TesselModuleRuntime& r) { r.updateGridDimensions(20, 0); }, 12, 2, 0},
        {"gap −5", [](TesselModuleRuntime& r) { r.updateWindowGap(-5); }, 8, 6, 0},
        {"gap 27.5", [](TesselModuleRuntime& r) { r.updateWindowGap(27.5); }, 8, 6, 20},
        {"gap NaN", [](TesselModuleRuntime& r) { r.updateWindowGap(std::nan("")); }, 8, 6, 0},
        {"gap 7", [](TesselModuleRuntime& r) { r.updateWindowGap(7); }, 8, 6, 7},
    };
    for (const UpdateCase& c : cases) {
        // A fresh harness for each case, so every update starts from the defaults and none sees
        // the result of the one before.
        CoordinatorHarness harness;
        harness.make();
        auto& rt = static_cast<TesselModuleRuntime&>(harness.coordinator->runtime(ModuleID::tessel));
        c.update(rt);
        EXPECT_EQ(rt.gridCols(), c.cols) << c.name;
        EXPECT_EQ(rt.gridRows(), c.rows) << c.name;
        EXPECT_EQ(rt.windowGap(), c.gap) << c.name;
        const AppSettings onDisk = harness.settingsOnDisk();
        EXPECT_EQ(onDisk.tesselGridCols, c.cols) << c.name;
        EXPECT_EQ(onDisk.tesselGridRows, c.rows) << c.name;
        EXPECT_EQ(onDisk.tesselWindowGap, c.gap) << c.name;
    }
    make();
    runtime().updateDragMode(TesselDragMode::freeDrag);
    EXPECT_EQ(h.settingsOnDisk().tesselDragMode, QStringLiteral("freeDrag"));
    // The mode goes to the settings file alone; writing the old key as well would let it be taken
    // over again at a later start.
    EXPECT_FALSE(h.preferences->contains(TesselDragModes::legacyDefaultsKey));
}

TEST_F(TesselRuntimeTest, SettingsWritesNeverRevertAnotherWritersFields)
{
    make();
    // Two writers take turns on one file. Each has to change its own fields in what is on disk
    // now; saving a whole cached copy would bring the gap back to 0 and the grid back to 8 × 6.
    runtime().updateWindowGap(12);
    runtime().updateGridDimensions(6, 4);
    // The coordinator writes with its own (older) cached copy in mind.
    h.coordinator->updateModuleHotkey(ModuleID::clipboard, HotkeyDescriptor::parse(QStringLiteral("⌃⌥V")));
    AppSettings onDisk = h.settingsOnDisk();
    EXPECT_EQ(onDisk.tesselWindowGap, 12);
    EXPECT_EQ(onDisk.tesselGridCols, 6);
    // And ours keep what it wrote.
    runtime().updateDragMode(TesselDragMode::freeDrag);
    onDisk = h.settingsOnDisk();
    EXPECT_EQ(onDisk.hotkeys.at(QStringLiteral("clipboard")), QStringLiteral("⌃⌥V"));
    EXPECT_EQ(onDisk.tesselWindowGap, 12);
    EXPECT_EQ(onDisk.tesselGridRows, 4);
}

TEST_F(TesselRuntimeTest, TheControlCentreShowsTheGridSize)
{
    make();
    const auto state = runtime().controlCenterState();
    ASSERT_TRUE(state);
    // Columns come before rows, and the default grid is shown. The module is not active because
    // its overlay is closed.
    EXPECT_EQ(state->statusText, std::optional(QStringLiteral("8×6")));
    EXPECT_FALSE(state->isActive);
    EXPECT_FALSE(state->remainingSeconds);
}

// Opening the overlay reads no presets file unchanged since it was read (at the file's
// limit the read takes a good part of what an opening may); one changed since is read.
TEST_F(TesselRuntimeTest, OpeningTheOverlayReadsNoPresetsFileUnchangedSinceItWasRead)
{
    const QString path = h.seed.filePath(PortableStorage::tesselPresetsFilename);
    const QList<TesselPreset> curated = TesselPresets::curatedDefaultPresets();
    // Saving returns an error if there is one, so an empty result means success.
    ASSERT_FALSE(h.seed.saveTesselPresets(curated));
    // The file's time is set back, so the second save below is certain to give it another time and
    // be noticed as a change.
    ASSERT_TRUE(test::lastWrittenAnHourAgo(path));
    make();
    // Counting starts after make(), so the first load by the runtime is not included.
    test::FileReads reads(path);
    runtime().triggerPrimaryAction();
    ASSERT_TRUE(overlay());
    EXPECT_EQ(reads.taken(), 0);
    EXPECT_EQ(runtime().presets().size(), curated.size());
    runtime().triggerPrimaryAction();
    // The panel has to be gone before the next trigger, since the same action opens a closed
    // overlay and closes an open one.
    ASSERT_TRUE(test::waitUntil([&] { return !runtime().panelController()->isVisible(); }));

    // Written through the seed storage and not through the runtime, so only the file itself can
    // tell the runtime that the list became shorter.
    ASSERT_FALSE(h.seed.saveTesselPresets(curated.mid(0, 2)));
    runtime().triggerPrimaryAction();
    ASSERT_TRUE(overlay());
    EXPECT_EQ(runtime().presets().size(), 2);
}

// ---------------------------------------------------------------- palette

TEST_F(TesselRuntimeTest, PaletteListsTheOverlayThenEveryPresetByTheirOwnSearch)
{
    h.seed.saveTesselPresets(TesselPresets::curatedDefaultPresets()).has_value();
    make();
    const auto presets = runtime().presets();
    ASSERT_EQ(presets.size(), 10);

    // A query of blanks counts as empty. Both list the overlay row and the ten presets, eleven
    // rows in all.
    for (const QString& query : {QString(), QStringLiteral("   ")}) {
        const auto items = runtime().commandPaletteItems(query);
        ASSERT_EQ(items.size(), 11);
        EXPECT_EQ(items[0].id, QStringLiteral("tessel.overlay.open"));
        EXPECT_EQ(items[0].title, QStringLiteral("Tessel Grid"));
        EXPECT_EQ(items[0].sfSymbol, QStringLiteral("rectangle.split.3x3"));
        EXPECT_EQ(items[0].badge, std::optional(QStringLiteral("⌃⌥G")));
        EXPECT_EQ(items[0].keywords, (QStringList{"tessel", "grid", "freeform", "window", "tile", "snap", "resize"}));
        for (int i = 0; i < 10; ++i) {
            // Row 0 is the overlay, so preset i is found in row i + 1; rows 2 and 3 below are
            // therefore presets 1 and 2.
            EXPECT_EQ(items[i + 1].id, TesselPresets::hotkeyID(presets[i]));
            EXPECT_EQ(items[i + 1].title, QStringLiteral("Tessel Grid: ") + presets[i].name);
            EXPECT_EQ(items[i + 1].badge, presets[i].hotkey);
            EXPECT_EQ(items[i + 1].sfSymbol, QStringLiteral("rectangle.inset.filled"));
        }
        EXPECT_EQ(items[2].subtitle, std::optional(QStringLiteral("3×4 on 6×4 grid")));
        EXPECT_EQ(items[3].subtitle, std::optional(QStringLiteral("Freeform 70% × 90%")));
        EXPECT_EQ(items[3].keywords, (QStringList{"tessel", "preset", "center 70%"}));
    }
    // Blanks around the query and its capitals make no difference.
    const auto grid = runtime().commandPaletteItems(QStringLiteral("  GRID "));
    ASSERT_FALSE(grid.isEmpty());
    EXPECT_EQ(grid[0].id, QStringLiteral("tessel.overlay.open"));
    // Ten rows come back and the first is not the overlay, although that row lists "resize" among
    // its keywords. Its published keywords are thus not what decides whether it matches.
    const auto resize = runtime().commandPaletteItems(QStringLiteral("resize"));
    EXPECT_EQ(resize.size(), 10);
    EXPECT_NE(resize[0].id, QStringLiteral("tessel.overlay.open"));
    EXPECT_EQ(runtime().commandPaletteItems(QStringLiteral("quarter")).size(), 4);
    EXPECT_TRUE(runtime().commandPaletteItems(QStringLiteral("zzz")).isEmpty());
}

TEST_F(TesselRuntimeTest, APaletteRowAppliesItsPresetToTheTargetWindow)
{
    h.seed.saveTesselPresets(TesselPresets::curatedDefaultPresets()).has_value();
    make();
    const auto items = runtime().commandPaletteItems(QStringLiteral("left half"));
    ASSERT_EQ(items.size(), 1);
    // Applied within the call, so the frame can be read directly after it: half of 1440 is 720, at
    // full height.
    items[0].action();
    EXPECT_EQ(editorFrame(), QRect(0, 0, 720, 900));
}

// ---------------------------------------------------------------- hot keys

TEST_F(TesselRuntimeTest, HotkeysRegisterModuleFirstThenPresetsInOrderAndFirstWins)
{
    // Presets 0 to 5 keep usable shortcuts. The next four are each given a reason to be left out:
    // 6 repeats the module's own, 7 repeats that of preset 0, 8 holds a word that is no shortcut,
    // and 9 has a key without a modifier.
    QList<TesselPreset> presets = TesselPresets::curatedDefaultPresets();
    TesselPreset same = presets[6];
    same.hotkey = QStringLiteral("⌃⌥G"); // the module's own
    presets[6] = same;
    presets[7].hotkey = QStringLiteral("⌃⌥←"); // the first preset's
    presets[8].hotkey = QStringLiteral("auto");
    presets[9].hotkey = QStringLiteral("G"); // no modifier
    h.seed.saveTesselPresets(presets).has_value();
    make();
    h.coordinator->startEnabledModules();
    EXPECT_TRUE(runtime().isRunning());
    // Held by reference, so the lambda further down sees the registrations as they are after each
    // switch and not as they were here.
    const auto& registered = h.coordinator->hotkeyManager().registeredShortcuts();
    EXPECT_EQ(registered.value(QStringLiteral("module.tessel")).displayString, QStringLiteral("⌃⌥G"));
    QStringList expectedIDs;
    for (int i = 0; i < 6; ++i) {
        expectedIDs << TesselPresets::hotkeyID(presets[i]);
    }
    EXPECT_EQ(runtime().registeredPresetHotkeyIDs(), expectedIDs);
    EXPECT_FALSE(registered.contains(TesselPresets::hotkeyID(presets[6])));
    EXPECT_FALSE(registered.contains(TesselPresets::hotkeyID(presets[7])));
    // Those two keep their text but say they are not in force; the others are fine.
    EXPECT_TRUE(runtime().isPresetHotkeyInactive(runtime().presets()[6]));
    EXPECT_TRUE(runtime().isPresetHotkeyInactive(runtime().presets()[7]));
    EXPECT_FALSE(runtime().isPresetHotkeyInactive(runtime().presets()[0]));
    // Its "auto" is not registered either, but the mark is for a real shortcut that lost to an
    // earlier one, not for text that names none.
    EXPECT_FALSE(runtime().isPresetHotkeyInactive(runtime().presets()[8]));
    EXPECT_EQ(runtime().presets()[7].hotkey, std::optional(QStringLiteral("⌃⌥←")));

    // Off and on: one registration per id, no more.
    auto tesselIDs = [&] {
        QStringList ids;
        for (const QString& id : registered.keys())
            if (id.startsWith(QLatin1String("module.tessel")) || id.startsWith(QLatin1String("tessel.")))
                ids << id;
        return ids;
    };
    h.coordinator->setModuleEnabled(false, ModuleID::tessel);
    EXPECT_TRUE(tesselIDs().isEmpty());
    h.coordinator->setModuleEnabled(true, ModuleID::tessel);
    // Enabled a second time on purpose: starting a module that already runs must not add
    // registrations.
    h.coordinator->setModuleEnabled(true, ModuleID::tessel);
    // The module's own shortcut and the six presets that won theirs.
    EXPECT_EQ(tesselIDs().size(), 7);
}

TEST_F(TesselRuntimeTest, APresetHotkeyTilesTheTargetWindowWithItsOwnGrid)
{
    h.seed.saveTesselPresets(TesselPresets::curatedDefaultPresets()).has_value();
    make();
    runtime().updateGridDimensions(12, 8); // plays no part
    runtime().start();
    const auto shortcut = HotkeyDescriptor::parse(QStringLiteral("⌃⌥C"));
    ASSERT_TRUE(shortcut);
    ASSERT_TRUE(h.hotkeys->press(shortcut->keyCode, shortcut->modifiers));
    // The third preset is freeform, 70% × 90% and centred: 0.7 × 1440 = 1008 and 0.9 × 900 = 810,
    // which leaves 216 at the left and 45 at the top. The window may move only after the key press
    // has been handled, hence the wait.
    EXPECT_TRUE(test::waitUntil([&] { return editorFrame() == QRect(216, 45, 1008, 810); }));

    // Presets saved while running take effect at once; a cleared one is released.
    runtime().updatePresetHotkey(runtime().presets()[2].id, std::nullopt);
    // Clearing has to reach three places: the registered shortcuts, the list in memory and the
    // file, which is loaded anew here.
    EXPECT_FALSE(
        h.coordinator->hotkeyManager().registeredShortcuts().contains(TesselPresets::hotkeyID(runtime().presets()[2])));
    EXPECT_FALSE(runtime().presets()[2].hotkey);
    EXPECT_FALSE(h.onDisk().loadTesselPresets()[2].hotkey);
}

TEST_F(TesselRuntimeTest, PresetListOperations)
{
    make();
    const auto firstRun = runtime().presets();
    // With no presets file the list starts from TesselPreset's own defaults; the reset below puts
    // the ten curated ones in their place.
    EXPECT_EQ(firstRun.size(), TesselPreset::defaultPresets().size());
    runtime().start();
    runtime().resetPresetsToDefaults();
    EXPECT_EQ(runtime().presets().size(), 10);
    EXPECT_EQ(idsOf(h.onDisk().loadTesselPresets()), idsOf(runtime().presets()));
    // The module is running, so replacing the list also registers again. Six of the ten curated
    // presets end up with a shortcut in force.
    EXPECT_EQ(runtime().registeredPresetHotkeyIDs().size(), 6);

    // The id is set once here, so adding this object twice gives two entries with the same id.
    // Deletion goes by id and takes both, from 12 back to 10.
    TesselPreset extra = TesselPresets::fromGrid(TesselGridSelection(0, 0, 1, 1, 2, 2), QStringLiteral("Extra"));
    runtime().addPreset(extra);
    runtime().addPreset(extra); // no duplicate check
    EXPECT_EQ(runtime().presets().size(), 12);
    EXPECT_EQ(runtime().presets().last().name, QStringLiteral("Extra"));
    runtime().deletePreset(extra.id); // both go
    EXPECT_EQ(runtime().presets().size(), 10);
    // An id that is not in the list changes nothing, here and for the shortcut update below, which
    // must not append a preset either.
    runtime().deletePreset(QUuid::createUuid());
    EXPECT_EQ(runtime().presets().size(), 10);
    const auto before = runtime().presets();
    runtime().updatePresetHotkey(QUuid::createUuid(), HotkeyDescriptor::parse(QStringLiteral("⌃⌥K")));
    EXPECT_EQ(runtime().presets(), before);
    EXPECT_EQ(idsOf(h.onDisk().loadTesselPresets()), idsOf(runtime().presets()));
}

// ---------------------------------------------------------------- the overlay

TEST_F(TesselRuntimeTest, TheOverlayOpensCentredAt54PercentAndToggles)
{
    // Wraps the fixture's setup and then replaces only the screens; the permission and the editor
    // window stay. The 25 points missing from the visible height make it matter which of the two
    // rectangles the panel is placed by.
    h.prepare = [inner = h.prepare](CoordinatorHarness& harness) {
        inner(harness);
        harness.screens->setScreens(
            {ScreenInfo{QStringLiteral("DP-1"), QRectF(0, 0, 1440, 900), QRectF(0, 0, 1440, 875)}});
    };
    make();
    runtime().triggerPrimaryAction();
    FloatingPanelController* panel = runtime().panelController();
    ASSERT_TRUE(panel->isVisible());
    // Across, (1440 − 468) / 2 = 486. Down, the centre lies at 0.46 × 875 = 402.5 from the top,
    // and half of 404 above that is 200.5.
    EXPECT_EQ(panel->frame(), QRectF(486, 200.5, 468, 404)); // centre at 0.54 of 875 from the bottom
    EXPECT_TRUE(runtime().controlCenterState()->isActive);
    ASSERT_TRUE(overlay());
    EXPECT_TRUE(runtime().isObservingScreens());

    runtime().triggerPrimaryAction();
    EXPECT_FALSE(panel->isVisible());
    // The panel counts as closed at once, but the screens are let go of only later, so this has to
    // be waited for.
    EXPECT_TRUE(test::waitUntil([&] { return !runtime().isObservingScreens(); }));

    // Without the permission: 40 points higher, for the banner.
    h.probe->setAccessibility(PermissionStatus{false, QStringLiteral("no")});
    runtime().triggerPrimaryAction();
    // The centre stays at 402.5 and the height grows by 40, so the top edge moves up by 20, from
    // 200.5 to 180.5.
    EXPECT_EQ(panel->frame(), QRectF(486, 180.5, 468, 444));
    EXPECT_TRUE(overlay()->showsAccessibilityPill());
}

// The window itself keeps the panel's size whatever the overlay shows: a remembered range
// (its footer holds the save button), a hovered preset, the banner without the permission.
TEST_F(TesselRuntimeTest, TheOverlaysWindowIsItsPanelsSizeInEveryState)
{
    make();
    FloatingPanelController* panel = runtime().panelController();
    // Opens the overlay, measures it and closes it again, so each call starts from a closed panel.
    // A failed ASSERT in here leaves only the lambda; the calls after it still run.
    auto openIn = [&](bool trusted, const std::string& state) {
        h.probe->setAccessibility(PermissionStatus{trusted, QStringLiteral("no")});
        runtime().triggerPrimaryAction();
        ASSERT_TRUE(panel->isVisible());
        // Qt applies layout changes through posted events. Without handling them the size read
        // next could be the one from before the layout asked for more room.
        QCoreApplication::processEvents();
        const QSize expected(468, trusted ? 404 : 444);
        const std::string where = state + (trusted ? "" : ", without the permission");
        EXPECT_EQ(panel->panel()->size(), expected) << where;
        // Hovering changes what the overlay shows, which could raise its minimum size and push the
        // window beyond the panel's frame.
        overlay()->hoverPreset(runtime().presets().first());
        QCoreApplication::processEvents();
        EXPECT_EQ(panel->panel()->size(), expected) << where << ", a preset hovered";
        runtime().triggerPrimaryAction();
        ASSERT_FALSE(panel->isVisible());
    };
    openIn(true, "no range");
    openIn(false, "no range");
    // This opening only creates the remembered range: the commit stores it and closes the panel,
    // so the next two calls open with it.
    runtime().triggerPrimaryAction();
    overlay()->canvas()->setActiveGridSelection(TesselGridSelection(0, 0, 4, 6, 8, 6));
    ASSERT_TRUE(overlay()->commitActiveRange());
    ASSERT_TRUE(runtime().lastGridSelection());
    openIn(true, "a remembered range");
    openIn(false, "a remembered range");
}

TEST_F(TesselRuntimeTest, AGridCommitRemembersTheRangeClosesThePanelAndMovesTheWindow)
{
    make();
    runtime().triggerPrimaryAction();
    TesselOverlayView* view = overlay();
    ASSERT_TRUE(view);
    // Four of eight columns over all six rows, which is the left half of the screen: 720 × 900.
    view->canvas()->setActiveGridSelection(TesselGridSelection(0, 0, 4, 6, 8, 6));
    ASSERT_TRUE(view->commitActiveRange());
    EXPECT_FALSE(runtime().panelController()->isVisible());
    EXPECT_EQ(runtime().lastGridSelection(), TesselGridSelection(0, 0, 4, 6, 8, 6));
    EXPECT_FALSE(runtime().lastFreeformSelection());
    // Moved without waiting for the fade.
    EXPECT_EQ(editorFrame(), QRect(0, 0, 720, 900));

    // Reopened: that range is active at once.
    EXPECT_TRUE(test::waitUntil([&] { return !runtime().panelController()->isDismissing(); }));
    runtime().triggerPrimaryAction();
    EXPECT_EQ(overlay()->activeSelection(), TesselGridSelection(0, 0, 4, 6, 8, 6));
    // The third curated preset is freeform. Committing it replaces the remembered grid range, so
    // one kind is kept at a time.
    overlay()->commitPreset(TesselPresets::curatedDefaultPresets()[2]);
    EXPECT_FALSE(runtime().lastGridSelection());
    EXPECT_TRUE(runtime().lastFreeformSelection());
}

TEST_F(TesselRuntimeTest, ACommitWithoutThePermissionGuidesToItAndMovesNothing)
{
    make();
    runtime().triggerPrimaryAction();
    // Taken away after the overlay opened, so the commit has to ask again and cannot rely on what
    // was true at opening.
    h.probe->setAccessibility(PermissionStatus{false, QStringLiteral("no")});
    overlay()->commitPresetAtPosition(1);
    EXPECT_FALSE(runtime().panelController()->isVisible());
    EXPECT_EQ(toast(),
              std::optional(h.coordinator->localization().string(QStringLiteral("ui.permissions.accessibility_desc"))));
    EXPECT_TRUE(h.coordinator->toastManager().isWarning());
    // Beside the toast, the settings are pointed at the page where the permission can be given.
    EXPECT_EQ(h.coordinator->selectedSettingsDestination(), SettingsDestination::permissions());
    EXPECT_EQ(editorFrame(), QRect(10, 10, 300, 200));
}

TEST_F(TesselRuntimeTest, ACommitWhoseApplicationQuitSaysThereIsNoWindow)
{
    make();
    runtime().triggerPrimaryAction();
    // The application ends while the overlay is open, so the target known at opening no longer
    // exists when the commit looks for its window.
    h.windows->endProcess(editorPid);
    overlay()->commitPresetAtPosition(1);
    EXPECT_EQ(toast(), std::optional(QStringLiteral("No resizable window found for frontmost app")));
    // A plain notice with a symbol of its own and not a warning, unlike the toast for the
    // permission.
    EXPECT_FALSE(h.coordinator->toastManager().isWarning());
    EXPECT_EQ(h.coordinator->toastManager().currentSymbol(), QStringLiteral("macwindow"));
    // The public operations answer false and show nothing.
    h.coordinator->toastManager().dismiss();
    EXPECT_FALSE(
        runtime().tileWindow(QStringLiteral("org.example.None"), TesselGridSelection(0, 0, 1, 1, 2, 2), std::nullopt));
    EXPECT_FALSE(runtime().tileFrontmostWindow(TesselGridSelection(0, 0, 1, 1, 2, 2), std::nullopt));
    EXPECT_FALSE(toast());
}

TEST_F(TesselRuntimeTest, TheScreenIndexWrapsAndFollowsTheScreens)
{
    h.prepare = [inner = h.prepare](CoordinatorHarness& harness) {
        inner(harness);
        harness.screens->setScreens({screen(QStringLiteral("A"), QRectF(0, 0, 1440, 900)),
                                     screen(QStringLiteral("B"), QRectF(1440, 0, 1440, 900)),
                                     screen(QStringLiteral("C"), QRectF(2880, 0, 1440, 900))});
    };
    make();
    runtime().triggerPrimaryAction();
    const QRectF placed = runtime().panelController()->frame();
    // Three screens have the indices 0 to 2. One step below the first leads to the last, and 3,
    // one past the last, leads to 0.
    runtime().setSelectedScreenIndex(-1);
    EXPECT_EQ(runtime().selectedScreenIndex(), 2);
    runtime().setSelectedScreenIndex(3);
    EXPECT_EQ(runtime().selectedScreenIndex(), 0);
    EXPECT_EQ(runtime().panelController()->frame(), placed); // the panel does not move

    runtime().setSelectedScreenIndex(2);
    // The top-left quarter of a 2 × 2 grid, so the preview's left edge is that of its screen.
    overlay()->canvas()->setActiveGridSelection(TesselGridSelection(0, 0, 1, 1, 2, 2));
    overlay()->switchDisplay(); // → 0
    overlay()->switchDisplay(); // → 1
    overlay()->switchDisplay(); // → 2, previews there
    EXPECT_TRUE(runtime().previewController()->isShown());
    // The third screen begins at 2 × 1440 = 2880, which shows that the preview is placed in
    // desktop coordinates and on the chosen screen.
    EXPECT_EQ(runtime().previewController()->previewFrame().x(), 2880);

    h.screens->setScreens({screen(QStringLiteral("A"), QRectF(0, 0, 1440, 900)),
                           screen(QStringLiteral("B"), QRectF(1440, 0, 1440, 900))});
    // Index 2 no longer exists. It becomes 1, the last screen left; wrapping as above would have
    // given 0.
    EXPECT_TRUE(test::waitUntil([&] { return runtime().selectedScreenIndex() == 1; }));
    // The preview's screen is gone, so the preview goes with it, while the panel stays open for
    // another choice.
    EXPECT_FALSE(runtime().previewController()->isShown());
    EXPECT_TRUE(runtime().panelController()->isVisible());
    // With no screen at all there is nowhere to show or tile anything, and the panel closes too.
    h.screens->setScreens({});
    EXPECT_TRUE(test::waitUntil([&] { return !runtime().panelController()->isVisible(); }));
}

TEST_F(TesselRuntimeTest, SavingARangeFromTheOverlayKeepsItOpen)
{
    make();
    runtime().triggerPrimaryAction();
    // 0.125 is 12.5 percent, which the name rounds up to 13; 0.5 gives 50.
    overlay()->canvas()->setActiveFreeformSelection(TesselFreeformSelection(0, 0, 0.125, 0.5));
    const int before = static_cast<int>(runtime().presets().size());
    overlay()->saveCurrentRangeAsPreset();
    EXPECT_TRUE(runtime().panelController()->isVisible());
    // The list in memory has the preset as soon as the call returns. The file, and with it the
    // toast, may follow later.
    ASSERT_EQ(runtime().presets().size(), before + 1);
    EXPECT_EQ(runtime().presets().last().name, QStringLiteral("Free 13%×50%"));
    // Said once it is written, beside the UI thread.
    EXPECT_TRUE(test::waitUntil([&] { return toast() == QStringLiteral("Saved preset \"Free 13%×50%\""); }));
    EXPECT_TRUE(overlay()->savedPresetFeedback());
    EXPECT_EQ(h.coordinator->toastManager().currentSymbol(), QStringLiteral("checkmark.circle"));
    EXPECT_EQ(h.onDisk().loadTesselPresets().size(), before + 1);
}

TEST_F(TesselRuntimeTest, ARangeThatCouldNotBeSavedIsNotSaidToBeSaved)
{
    make();
    runtime().triggerPrimaryAction();
    // The data folder is removed and a plain file takes its path, so nothing can be created below
    // it and the save has to fail.
    QDir(h.base).removeRecursively();
    QFile blocker(h.base); // a plain file where the data folder should be
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    overlay()->canvas()->setActiveFreeformSelection(TesselFreeformSelection(0, 0, 0.125, 0.5));
    overlay()->saveCurrentRangeAsPreset();
    // Waits for the failure message, since the write is finished outside this call. The checks
    // after it would mean little while the result is still open.
    ASSERT_TRUE(test::waitUntil(
        [&] { return toast() && toast()->startsWith(QStringLiteral("tessel_presets.json could not be saved")); }))
        << toast().value_or(QString()).toStdString();
    EXPECT_TRUE(h.coordinator->toastManager().isWarning());
    EXPECT_FALSE(overlay()->savedPresetFeedback()) << "the button does not say \"Saved Preset\"";
}

TEST_F(TesselRuntimeTest, PreviewsFollowTheRangeOnTheChosenScreenWithTheGap)
{
    make();
    // Set before the overlay opens; the preview has to use the same gap that tiling will use.
    runtime().updateWindowGap(10);
    runtime().triggerPrimaryAction();
    TesselOverlayView* view = overlay();
    // Gives the canvas the size the cell numbers are known for, so the point (10, 10) falls in
    // column 0 and row 0 whatever size the overlay's layout chose.
    view->canvas()->resize(395, 205);
    view->canvas()->dragChanged({10, 10}, {10, 10});
    ASSERT_TRUE(runtime().previewController()->isShown());
    // The top-left cell of 8 × 6 on 1440 × 900 with a gap of 10.
    const QRect shown = runtime().previewController()->previewFrame();
    // The cell touches the left and top edges of the screen, and the gap of 10 is kept there too.
    EXPECT_EQ(shown.topLeft(), QPoint(10, 10));
    // The badge has to name the size really shown, so the expected text is built from the
    // preview's own frame, followed by the range in cells.
    EXPECT_EQ(runtime().previewController()->badgeText(),
              QStringLiteral(" %1 × %2  (1×1) ").arg(shown.width()).arg(shown.height()));
    view->canvas()->setActiveGridSelection(std::nullopt);
    runtime().triggerPrimaryAction(); // closing hides the preview
    EXPECT_FALSE(runtime().previewController()->isShown());
}

} // namespace
} // namespace qm
