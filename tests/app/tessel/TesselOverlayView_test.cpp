/*
 * Drives the tiling overlay as a user would, with key events, chip clicks, hovers and canvas
 * drags, and checks what comes back through its callbacks. Each test builds an OverlayRig, whose
 * lambdas append to vectors, then compares those records with the view's own state: active ranges,
 * readouts, footer and chips. Tests that measure geometry or scrolling show the window and wait
 * for it to be exposed first; most others work on a view that is not shown. Ranges are zero-based
 * (column, row, width, height, total columns, total rows), and the rig's default grid is 8×6.
 */
#include "app/Modules/Tessel/TesselInteractiveCanvas.hpp"
#include "app/Modules/Tessel/TesselModeSegmentedPill.hpp"
#include "app/Modules/Tessel/TesselOverlayView.hpp"
#include "app/Modules/Tessel/TesselPresets.hpp"
#include "app/UI/DesignSystem/QuietAppearance.hpp"
#include "app/UI/DesignSystem/QuietLabel.hpp"
#include "app/UI/DesignSystem/QuietPalette.hpp"
#include "core/I18n/LocalizationManager.hpp"
#include "platform/fake/FakePreferenceStore.hpp"
#include "support/Patience.hpp"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTextLayout>
#include <gtest/gtest.h>
#include <cstdlib>
#include <memory>
#include <vector>

namespace qm {
namespace {

// The overlay with every callback recorded.
struct OverlayRig {
    // The view gets pointers to texts and defaults, and its callbacks capture the rig. Since view
    // is the last member, it is destroyed first, while everything it points to still exists. Keep
    // that order when adding members.
    LocalizationManager texts{AppLanguage::en};
    explicit OverlayRig(QList<TesselPreset> presets = {}, int screenCount = 1,
                        std::function<void(TesselOverlayView::Inputs&)> adjust = {})
    {
        TesselOverlayView::Inputs in;
        in.targetAppName = QStringLiteral("Editor");
        in.cols = 8;
        in.rows = 6;
        in.presets = std::move(presets);
        for (int i = 0; i < screenCount; ++i) {
            // The screens stand side by side, each 1000 wide: screen 2 covers x from 2000 to 3000.
            // Both rectangles are equal, so no space is reserved on a screen.
            in.screens << ScreenInfo{QStringLiteral("S%1").arg(i), QRectF(i * 1000, 0, 1000, 800),
                                     QRectF(i * 1000, 0, 1000, 800)};
        }
        // The chosen screen lives in the rig, not in the view, so the view has to read back what
        // it wrote through the setter.
        in.selectedScreenIndex = [this] { return screenIndex; };
        in.setSelectedScreenIndex = [this](int i) { screenIndex = i; };
        in.onDragModeChange = [this](TesselDragMode m) { modes.push_back(m); };
        in.onPreviewSelection = [this](const std::optional<TesselGridSelection>& s) { gridPreviews.push_back(s); };
        in.onCommitSelection = [this](const TesselGridSelection& s) { gridCommits.push_back(s); };
        in.onPreviewFreeform = [this](const std::optional<TesselFreeformSelection>& s) { freePreviews.push_back(s); };
        in.onCommitFreeform = [this](const TesselFreeformSelection& s) { freeCommits.push_back(s); };
        // Calling stored before returning reports the save as done at once, so a test can look for
        // the saved feedback right after it asks for the save.
        in.onSavePreset = [this](const TesselPreset& p, const std::function<void()>& stored) {
            saved.push_back(p);
            stored();
        };
        in.onCancel = [this] { ++cancels; };
        in.preferences = &defaults;
        in.localization = &texts;
        // The adjustment runs after all defaults are set and before the inputs are moved into the
        // view, so a test can replace any of them or set a callback to null.
        if (adjust) {
            adjust(in);
        }
        view = std::make_unique<TesselOverlayView>(std::move(in));
    }

    // Sends the key straight to the view, so neither focus nor a shown window is needed. The
    // result is false when the view ignored the key and left it for others to handle.
    bool key(int key, bool autoRepeat = false)
    {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, QString(), autoRepeat);
        QCoreApplication::sendEvent(view.get(), &event);
        return event.isAccepted();
    }

    int screenIndex = 0;
    int cancels = 0;
    FakePreferenceStore defaults;
    std::vector<TesselDragMode> modes;
    // Previews are optional because an empty value is a message of its own: it tells the receiver
    // to clear the preview. Commits carry a range every time.
    std::vector<std::optional<TesselGridSelection>> gridPreviews;
    std::vector<TesselGridSelection> gridCommits;
    std::vector<std::optional<TesselFreeformSelection>> freePreviews;
    std::vector<TesselFreeformSelection> freeCommits;
    std::vector<TesselPreset> saved;
    std::unique_ptr<TesselOverlayView> view;
};

// Makes one-cell presets along the top row of an 8×6 grid. The column wraps after eight: index 10
// gives column 2 and the name P11. Presets eight apart therefore share a range and differ by name.
QList<TesselPreset> gridPresets(int count)
{
    QList<TesselPreset> list;
    for (int i = 0; i < count; ++i) {
        list << TesselPresets::fromGrid(TesselGridSelection(i % 8, 0, 1, 1, 8, 6), QStringLiteral("P%1").arg(i + 1));
    }
    return list;
}

TEST(TesselOverlayView, WithoutPresetsThereIsNoStripAndDigitsPassOn)
{
    OverlayRig rig;
    EXPECT_TRUE(rig.view->presetChips().isEmpty());
    // The strip must be absent altogether, not just empty, and a digit without a chip must stay
    // unaccepted so that it can reach another handler.
    EXPECT_FALSE(rig.view->findChild<QWidget*>(QStringLiteral("presetStrip")));
    EXPECT_FALSE(rig.key(Qt::Key_1));
    EXPECT_TRUE(rig.gridCommits.empty());
}

TEST(TesselOverlayView, TheDefaultPresetChipsShowWholeWithTheirLinuxShortcuts)
{
    OverlayRig rig(TesselPreset::defaultPresets());
    rig.view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(rig.view.get()));
    const auto* strip = rig.view->findChild<QAbstractScrollArea*>(QStringLiteral("presetStrip"));
    ASSERT_TRUE(strip);
    const QRect visible = strip->viewport()->rect();
    for (QAbstractButton* chip : rig.view->presetChips()) {
        // mapTo needs an ancestor as its target, so this also relies on the chips being placed
        // inside the strip's viewport. Containment in the viewport means that no chip is cut off
        // at an edge.
        const QRect placed(chip->mapTo(strip->viewport(), QPoint(0, 0)), chip->size());
        EXPECT_TRUE(visible.contains(placed)) << chip->text().toStdString();
        // A chip narrower than its size hint would have to shorten its text or shortcut, even
        // though it lies wholly inside the strip.
        EXPECT_GE(chip->width(), chip->sizeHint().width()) << chip->text().toStdString();
    }
}

TEST(TesselOverlayView, PresetsPastTwoRowsShowThatMoreFollow)
{
    // One count on each side of the limit: 6 presets fit without a scroll bar, 24 do not.
    for (const int count : {6, 24}) {
        SCOPED_TRACE(count);
        OverlayRig rig(gridPresets(count));
        rig.view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(rig.view.get()));
        const auto* strip = rig.view->findChild<QAbstractScrollArea*>(QStringLiteral("presetStrip"));
        ASSERT_TRUE(strip);
        const bool more = count > 6;
        EXPECT_EQ(strip->verticalScrollBar()->isVisibleTo(rig.view.get()), more);
        // The last chip is still reachable.
        QScrollBar* bar = strip->verticalScrollBar();
        bar->setValue(bar->maximum());
        // Fetched after scrolling, since the strip makes chips according to what is on screen and
        // the list may have changed.
        QAbstractButton* last = rig.view->presetChips().last();
        const QRect placed(last->mapTo(strip->viewport(), QPoint(0, 0)), last->size());
        EXPECT_TRUE(strip->viewport()->rect().contains(placed));
    }
}

// As many presets as a full file holds: the strip makes the chips on screen, not one per
// preset, places the others only as far as it is scrolled, and every chip is still reached.
TEST(TesselOverlayView, ManyPresetsMakeOnlyTheChipsOnScreen)
{
    constexpr int count = 3000;
    OverlayRig rig(gridPresets(count));
    rig.view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(rig.view.get()));
    // The limits are loose on purpose: they allow for chips of varying width, yet fail at once if
    // the widget count grows with the 3000 presets.
    EXPECT_LT(rig.view->presetChips().size(), 40) << "chips made for " << count << " presets";
    EXPECT_LT(rig.view->findChildren<QWidget*>().size(), 150);
    ASSERT_EQ(rig.view->presetChips().first()->text(), QStringLiteral("P1"));

    auto* strip = rig.view->findChild<QAbstractScrollArea*>(QStringLiteral("presetStrip"));
    ASSERT_TRUE(strip);
    QScrollBar* bar = strip->verticalScrollBar();
    EXPECT_TRUE(bar->isVisibleTo(rig.view.get()));
    // Scrolled to the end, however far it was estimated: the last chip shows there.
    for (int tries = 0; tries < 3 && rig.view->presetChips().last()->text() != QStringLiteral("P3000"); ++tries)
        bar->setValue(bar->maximum());
    // The chip list has to be read again after each scroll; a pointer taken earlier may belong to
    // a chip that no longer stands for the same preset.
    QAbstractButton* last = rig.view->presetChips().last();
    EXPECT_EQ(last->text(), QStringLiteral("P3000"));
    EXPECT_TRUE(strip->viewport()->rect().contains(QRect(last->mapTo(strip->viewport(), QPoint(0, 0)), last->size())));
    EXPECT_LT(rig.view->presetChips().size(), 40);
    last->click();
    ASSERT_FALSE(rig.gridCommits.empty());
    // P3000 has index 2999, and 2999 % 8 is 7, so its range is column 7 of the top row. P8 has the
    // same range, which is why the chip's text is checked before the click.
    EXPECT_EQ(rig.gridCommits.back(), TesselGridSelection(gridPresets(count).last()));

    // Back at the top, a hovered chip previews its preset.
    bar->setValue(0);
    QAbstractButton* second = rig.view->presetChips().at(1);
    // The enter event is made by hand, so the test does not depend on where the real pointer is.
    // P2 has index 1, hence the expected preview at column 1.
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QCoreApplication::sendEvent(second, &enter);
    EXPECT_EQ(rig.gridPreviews.back(), TesselGridSelection(1, 0, 1, 1, 8, 6));
}

// A name longer than the strip is cut short in a chip no wider than the strip.
TEST(TesselOverlayView, AChipOfAVeryLongNameKeepsWithinTheStrip)
{
    QList<TesselPreset> presets = gridPresets(3);
    // 200 repeats of five characters give a name of 1000 characters, far wider than the strip.
    // With that chip filling the second row, P3 falls below the visible rows, so two chips are
    // made for three presets.
    presets[1].name = QStringLiteral("Wide ").repeated(200);
    OverlayRig rig(presets);
    rig.view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(rig.view.get()));
    auto* strip = rig.view->findChild<QAbstractScrollArea*>(QStringLiteral("presetStrip"));
    ASSERT_TRUE(strip);
    // It takes the second row of its own.
    ASSERT_EQ(rig.view->presetChips().size(), 2);
    QAbstractButton* wide = rig.view->presetChips().at(1);
    // The button keeps the full name as its text; the shortening happens when the chip is drawn.
    EXPECT_EQ(wide->text(), presets[1].name);
    const QRect placed(wide->mapTo(strip->viewport(), QPoint(0, 0)), wide->size());
    EXPECT_TRUE(strip->viewport()->rect().contains(placed)) << placed.width() << " in " << strip->viewport()->width();
}

TEST(TesselOverlayView, DigitKeysCommitChipsByPositionAlsoOnRepeat)
{
    // Eleven presets reach past the ninth, the last position that a digit key can address.
    QList<TesselPreset> presets = gridPresets(11);
    presets[1].hotkey = QStringLiteral("⌃⌥←");
    OverlayRig rig(presets);
    rig.view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(rig.view.get()));
    ASSERT_EQ(rig.view->presetChips().size(), 11);
    EXPECT_EQ(TesselOverlayView::chipTag(presets[0], 0), QStringLiteral("1"));
    // The hotkey is stored in Mac symbols and shown in Linux words. A preset with a hotkey shows
    // that in place of its digit; the tenth, at index 9, has neither and gets an empty tag.
    EXPECT_EQ(TesselOverlayView::chipTag(presets[1], 1), QStringLiteral("Ctrl+Alt+Left"));
    EXPECT_EQ(TesselOverlayView::chipTag(presets[9], 9), QString());

    EXPECT_TRUE(rig.key(Qt::Key_2)); // the chip shows its shortcut, its digit still works
    EXPECT_TRUE(rig.key(Qt::Key_2, true));
    EXPECT_TRUE(rig.key(Qt::Key_9));
    EXPECT_FALSE(rig.key(Qt::Key_0));
    // Three commits came from four key presses: 2, its auto-repeat, and 9. The 0 was neither
    // accepted nor taken as the tenth preset.
    ASSERT_EQ(rig.gridCommits.size(), 3u);
    EXPECT_EQ(rig.gridCommits[0], TesselGridSelection(presets[1]));
    EXPECT_EQ(rig.gridCommits[2], TesselGridSelection(presets[8]));

    // The tenth has no digit, but a click commits it.
    rig.view->presetChips()[9]->click();
    EXPECT_EQ(rig.gridCommits.back(), TesselGridSelection(presets[9]));

    // A digit beyond the number of presets is ignored, just as when there are none.
    OverlayRig few(gridPresets(2));
    EXPECT_FALSE(few.key(Qt::Key_3));
}

TEST(TesselOverlayView, TheDisplaySwitchStepsThroughTheScreens)
{
    OverlayRig one;
    EXPECT_FALSE(one.view->displaySwitch());

    OverlayRig three({}, 3);
    ASSERT_TRUE(three.view->displaySwitch());
    // The first label is taken before any click, so three clicks give four entries, and the last
    // one proves the wrap from index 2 back to 0.
    QStringList seen{three.view->displaySwitch()->text()};
    for (int i = 0; i < 3; ++i) {
        three.view->displaySwitch()->click();
        seen << three.view->displaySwitch()->text();
    }
    EXPECT_EQ(seen, (QStringList{"1/3", "2/3", "3/3", "1/3"}));

    // The active range is shown again on the new display.
    three.view->canvas()->dragChanged({10, 10}, {10, 10});
    const auto before = three.gridPreviews.size();
    three.view->switchDisplay();
    EXPECT_EQ(three.gridPreviews.size(), before + 1);
}

TEST(TesselOverlayView, ReturnCommitsTheActiveRange)
{
    OverlayRig rig;
    // Return without a range is left unaccepted, so it can serve something else.
    EXPECT_FALSE(rig.key(Qt::Key_Return));
    rig.view->canvas()->setActiveGridSelection(TesselGridSelection(2, 1, 3, 2, 8, 6));
    EXPECT_TRUE(rig.key(Qt::Key_Return));
    ASSERT_EQ(rig.gridCommits.size(), 1u);

    // The free range wins.
    rig.view->canvas()->setActiveFreeformSelection(TesselFreeformSelection(0.1, 0.1, 0.5, 0.5));
    // Enter on the keypad counts like Return. The grid range set above is still there, so this
    // also shows which of the two is taken when both exist.
    EXPECT_TRUE(rig.key(Qt::Key_Enter));
    EXPECT_EQ(rig.freeCommits.size(), 1u);

    // Only a free range and nobody to take it: ignored.
    OverlayRig noFree({}, 1, [](TesselOverlayView::Inputs& in) { in.onCommitFreeform = nullptr; });
    noFree.view->canvas()->setActiveFreeformSelection(TesselFreeformSelection(0.1, 0.1, 0.5, 0.5));
    EXPECT_FALSE(noFree.key(Qt::Key_Return));
    EXPECT_TRUE(noFree.gridCommits.empty());
}

TEST(TesselOverlayView, EscapeCancels)
{
    OverlayRig rig;
    EXPECT_TRUE(rig.key(Qt::Key_Escape));
    EXPECT_EQ(rig.cancels, 1);
}

TEST(TesselOverlayView, InARightToLeftLanguageTheReadoutStillReadsLeftToRight)
{
    // Declared before the rig because the inputs keep its address; it has to outlive the view.
    const LocalizationManager arabic(AppLanguage::ar);
    const QList<TesselPreset> presets = gridPresets(1);
    OverlayRig rig(presets, 1, [&arabic](TesselOverlayView::Inputs& in) { in.localization = &arabic; });
    // Without a range the caption is in Arabic and keeps its own direction.
    EXPECT_EQ(rig.view->shownReadout(), rig.view->selectionReadout());
    rig.view->hoverPreset(presets[0]);
    ASSERT_TRUE(rig.view->activeSelection());
    // U+2066 and U+2069 are Unicode's left-to-right isolate and its end mark. They keep numbers
    // and signs such as 8×6 in order inside right-to-left text. They are added for display, while
    // selectionReadout stays free of them.
    EXPECT_EQ(rig.view->shownReadout(), QChar(0x2066) + rig.view->selectionReadout() + QChar(0x2069));
}

TEST(TesselOverlayView, InARightToLeftLanguageThePresetKeysStillRunFromOneToNine)
{
    const LocalizationManager arabic(AppLanguage::ar);
    OverlayRig rig(gridPresets(1), 1, [&arabic](TesselOverlayView::Inputs& in) { in.localization = &arabic; });
    const QuietLabel* keys = nullptr;
    for (const QuietLabel* label : rig.view->findChildren<QuietLabel*>()) {
        // The label has no name to look up, so it is found by the en dash in its key range. If
        // several labels held one, the last would be used.
        if (label->text().contains(u'–')) {
            keys = label;
        }
    }
    ASSERT_TRUE(keys);
    // Laid out as the label draws it: in the direction of its own letters.
    const QString text = keys->text();
    QTextLayout layout(text, keys->font());
    QTextOption option;
    option.setTextDirection(Qt::LayoutDirectionAuto);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    ASSERT_TRUE(line.isValid());
    // Makes sure that the text really has a right-to-left base direction; otherwise the order
    // check below would pass without proving anything.
    EXPECT_TRUE(text.isRightToLeft());
    const qsizetype one = text.indexOf(u'1');
    const qsizetype nine = text.indexOf(u'9');
    ASSERT_GE(one, 0);
    ASSERT_GE(nine, 0);
    // The indexes are positions in the stored text, while cursorToX gives where each is drawn.
    // Comparing the x values therefore tests what a reader sees, with 1 to the left of 9.
    EXPECT_LT(line.cursorToX(static_cast<int>(one)), line.cursorToX(static_cast<int>(nine)))
        << "shown as 9–1: " << text.toStdString();
}

TEST(TesselOverlayView, ReadoutsAndSavedPresetNames)
{
    // A feedback time of 10 ms keeps the wait at the end of the test short.
    OverlayRig rig({}, 1, [](TesselOverlayView::Inputs& in) { in.savedFeedbackMs = 10; });
    rig.view->canvas()->setActiveFreeformSelection(TesselFreeformSelection(0, 0, 0.333, 0.5));
    // The fractions are shown as whole percentages: 0.333 becomes 33% and 0.5 becomes 50%. The
    // preset name uses the same figures.
    EXPECT_EQ(rig.view->selectionReadout(), QStringLiteral("Free Range · 33% × 50%"));
    rig.view->saveCurrentRangeAsPreset();
    ASSERT_EQ(rig.saved.size(), 1u);
    EXPECT_EQ(rig.saved[0].name, QStringLiteral("Free 33%×50%"));
    EXPECT_TRUE(rig.saved[0].isFreeform);
    // A free preset also records the overlay's column count, here the rig's 8.
    EXPECT_EQ(rig.saved[0].totalCols, 8);

    // The free range must go first, because it would take precedence over the grid range set next.
    rig.view->canvas()->setActiveFreeformSelection(std::nullopt);
    rig.view->canvas()->setActiveGridSelection(TesselGridSelection(2, 1, 3, 2, 8, 6));
    // The readout counts from one: column 2 with width 3 reads 3–5, and row 1 with height 2 reads
    // 2–3. The saved preset keeps the zero-based column 2.
    EXPECT_EQ(rig.view->selectionReadout(), QStringLiteral("8×6 · Col 3–5, Row 2–3"));
    rig.view->saveCurrentRangeAsPreset();
    ASSERT_EQ(rig.saved.size(), 2u);
    EXPECT_EQ(rig.saved[1].name, QStringLiteral("Grid 3×2"));
    EXPECT_FALSE(rig.saved[1].isFreeform);
    EXPECT_EQ(rig.saved[1].col, 2);
    EXPECT_FALSE(rig.saved[1].hotkey);
    // Two saves in quick succession must still get different ids, since hovering and leaving tell
    // presets apart by id.
    EXPECT_NE(rig.saved[0].id, rig.saved[1].id);
    // The range stays and the feedback shows, then goes.
    EXPECT_TRUE(rig.view->activeSelection());
    EXPECT_TRUE(rig.view->savedPresetFeedback());
    EXPECT_EQ(rig.view->saveButton()->text(), QStringLiteral("Saved Preset"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !rig.view->savedPresetFeedback(); }, qm::test::patienceMs));

    OverlayRig big({}, 1, [](TesselOverlayView::Inputs& in) {
        in.cols = 12;
        in.rows = 8;
    });
    // Without a range the readout falls back to a caption with the grid's size.
    EXPECT_EQ(big.view->selectionReadout(), QStringLiteral("Tessel Grid · 12×8"));
}

TEST(TesselOverlayView, TheFooterOffersSavingOnlyWithARangeAndACallback)
{
    OverlayRig rig;
    EXPECT_EQ(rig.view->footerHint(), QStringLiteral("Drag cells · Hold Alt or Shift for Free Drag"));
    rig.view->canvas()->dragChanged({10, 10}, {10, 10});
    EXPECT_EQ(rig.view->footerHint(), QString());
    // The view is not shown here, so isVisible would be false; isVisibleTo asks whether the button
    // would appear once the view does.
    EXPECT_TRUE(rig.view->saveButton()->isVisibleTo(rig.view.get()));

    OverlayRig noSave({}, 1, [](TesselOverlayView::Inputs& in) {
        in.onSavePreset = nullptr;
        in.dragMode = TesselDragMode::freeDrag;
    });
    // A range exists, but with no save callback there is no button, so the hint of the current
    // mode stays in the footer.
    noSave.view->canvas()->dragChanged({10, 10}, {100, 100});
    EXPECT_FALSE(noSave.view->saveButton());
    EXPECT_EQ(noSave.view->footerHint(), QStringLiteral("Drag any arbitrary range"));
    // Calling the method directly, past the missing button, must do nothing rather than call an
    // empty callback.
    noSave.view->saveCurrentRangeAsPreset();
    EXPECT_TRUE(noSave.saved.empty());
}

TEST(TesselOverlayView, PresetsCommitAsTheirKindOrAsNearestCells)
{
    const auto curated = TesselPresets::curatedDefaultPresets();
    OverlayRig rig;
    rig.view->commitPreset(curated[2]); // free
    ASSERT_EQ(rig.freeCommits.size(), 1u);
    rig.view->commitPreset(curated[0]);
    ASSERT_EQ(rig.gridCommits.size(), 1u);
    // The preset's 6×4 grid is committed unchanged and not converted to the overlay's 8×6.
    EXPECT_EQ(rig.gridCommits[0], TesselGridSelection(0, 0, 3, 4, 6, 4)); // its own grid

    TesselPreset broken = curated[2];
    // A free preset that lacks one of its four values cannot be committed as free, so the preset's
    // cells are used instead.
    broken.freeformX.reset();
    rig.view->commitPreset(broken);
    EXPECT_EQ(rig.gridCommits.back(), TesselGridSelection(0, 0, 1, 1, 8, 6));

    OverlayRig noFree({}, 1, [](TesselOverlayView::Inputs& in) { in.onCommitFreeform = nullptr; });
    noFree.view->commitPreset(curated[2]);
    ASSERT_EQ(noFree.gridCommits.size(), 1u);
    // With nobody to take a free range, the preset is turned into the nearest cells of the
    // overlay's own 8×6 grid.
    EXPECT_EQ(noFree.gridCommits[0], TesselGridSelection(1, 0, 6, 5, 8, 6));
}

TEST(TesselOverlayView, HoveringAChipPreviewsItAndLeavingClearsEverything)
{
    const auto curated = TesselPresets::curatedDefaultPresets();
    OverlayRig rig(curated);
    rig.view->canvas()->setActiveGridSelection(TesselGridSelection(1, 1, 1, 1, 8, 6)); // drawn before
    // Hovering a free preset replaces the drawn grid range instead of adding to it, so the two
    // kinds are not active together.
    rig.view->hoverPreset(curated[2]);
    EXPECT_EQ(rig.view->hoveredPresetID(), curated[2].id);
    EXPECT_FALSE(rig.view->activeSelection());
    EXPECT_TRUE(rig.view->activeFreeform());
    ASSERT_EQ(rig.freePreviews.size(), 1u);
    rig.view->hoverPreset(curated[0]);
    EXPECT_EQ(rig.view->activeSelection(), TesselGridSelection(0, 0, 3, 4, 6, 4));
    // Leaving a chip that is no longer the hovered one changes nothing.
    rig.view->leavePreset(curated[2]);
    EXPECT_TRUE(rig.view->activeSelection());
    rig.view->leavePreset(curated[0]);
    // Leaving the hovered chip does not bring back the range drawn before; both ranges end up
    // empty, and an empty preview goes out for each kind.
    EXPECT_FALSE(rig.view->hoveredPresetID());
    EXPECT_FALSE(rig.view->activeSelection());
    EXPECT_FALSE(rig.view->activeFreeform());
    EXPECT_FALSE(rig.gridPreviews.back());
    EXPECT_FALSE(rig.freePreviews.back());

    // A canvas preview takes the chip highlight away.
    rig.view->show();
    rig.view->hoverPreset(curated[0]);
    rig.view->canvas()->hoverMoved({300, 150});
    EXPECT_FALSE(rig.view->hoveredPresetID());
}

TEST(TesselOverlayView, ModeChangesGoToTheCallbackElseToTheLegacySetting)
{
    OverlayRig rig;
    rig.view->modePill()->button(TesselDragMode::freeDrag)->click();
    EXPECT_EQ(rig.modes, std::vector<TesselDragMode>{TesselDragMode::freeDrag});
    EXPECT_EQ(rig.view->canvas()->mode(), TesselDragMode::freeDrag);
    // Clicking the segment that is already selected must not report a change, so the count stays
    // at one.
    rig.view->modePill()->button(TesselDragMode::freeDrag)->click(); // already selected
    EXPECT_EQ(rig.modes.size(), 1u);
    // While a callback takes the mode, the legacy preference must stay untouched; without one, the
    // mode is stored there as text.
    EXPECT_FALSE(rig.defaults.contains(TesselDragModes::legacyDefaultsKey));

    OverlayRig legacy({}, 1, [](TesselOverlayView::Inputs& in) { in.onDragModeChange = nullptr; });
    legacy.view->modePill()->button(TesselDragMode::freeDrag)->click();
    EXPECT_EQ(legacy.defaults.value(TesselDragModes::legacyDefaultsKey).toString(), QStringLiteral("freeDrag"));
}

TEST(TesselOverlayView, TheModePillsCapsuleSpringsAcrossInsteadOfJumping)
{
    OverlayRig rig;
    rig.view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(rig.view.get()));
    TesselModeSegmentedPill* pill = rig.view->modePill();
    QAbstractButton* free = pill->button(TesselDragMode::freeDrag);
    const QImage before = pill->grab().toImage();
    free->click();
    // No events are processed between the click and this grab, so the animation has had no chance
    // to advance and the picture must be identical.
    EXPECT_EQ(pill->grab().toImage(), before) << "the capsule starts from where it was";
    // It arrives under "Free Drag": the segment's edge in the accent colour.
    const QColor accent = QuietPalette::accent(QuietAppearance::appearancePalette(pill));
    // A point 3 pixels inside the segment's left edge at half height, which the capsule covers on
    // arrival and the label's text should not.
    const QPoint edge = free->geometry().topLeft() + QPoint(3, free->height() / 2);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            // The grabbed image is in device pixels, so the logical point is scaled: at a ratio of
            // 2, x = 50 is read at 100.
            const QColor seen = pill->grab().toImage().pixelColor(edge * pill->devicePixelRatio());
            // Each colour channel may differ by up to 7, which absorbs blending and rounding.
            // Checking repeatedly for up to two seconds leaves the spring time to settle.
            return std::abs(seen.red() - accent.red()) < 8 && std::abs(seen.green() - accent.green()) < 8
                && std::abs(seen.blue() - accent.blue()) < 8;
        },
        2000));
}

TEST(TesselOverlayView, TheAccessibilityPillShowsOnlyWithoutThePermission)
{
    OverlayRig granted;
    EXPECT_FALSE(granted.view->showsAccessibilityPill());
    // Declared before the rig because the callback captures it by reference.
    int grants = 0;
    OverlayRig missing({}, 1, [&](TesselOverlayView::Inputs& in) {
        in.hasAccessibility = false;
        in.onGrantAccessibility = [&] { ++grants; };
    });
    EXPECT_TRUE(missing.view->showsAccessibilityPill());
    ASSERT_TRUE(missing.view->grantButton());
    missing.view->grantButton()->click();
    EXPECT_EQ(grants, 1);
    // Without a grant callback the button is left out, even though the permission is missing.
    OverlayRig noGrant({}, 1, [](TesselOverlayView::Inputs& in) { in.hasAccessibility = false; });
    EXPECT_FALSE(noGrant.view->grantButton());
}

TEST(TesselOverlayView, HidingClearsBothPreviews)
{
    OverlayRig rig;
    rig.view->show();
    // Showing the view may already have sent grid previews, so they are dropped before counting.
    // The free previews are not cleared, so the count below also requires that showing sent none.
    rig.gridPreviews.clear();
    rig.view->hide();
    ASSERT_EQ(rig.gridPreviews.size(), 1u);
    EXPECT_FALSE(rig.gridPreviews[0]);
    ASSERT_EQ(rig.freePreviews.size(), 1u);
    EXPECT_FALSE(rig.freePreviews[0]);
}

TEST(TesselOverlayView, TheRemembredRangeIsActiveAtOnce)
{
    // The range comes in with the inputs, columns 0 to 3 over all six rows, so saving and Return
    // work before any drag or hover.
    OverlayRig rig({}, 1,
                   [](TesselOverlayView::Inputs& in) { in.activeSelection = TesselGridSelection(0, 0, 4, 6, 8, 6); });
    EXPECT_TRUE(rig.view->saveButton()->isVisibleTo(rig.view.get()));
    EXPECT_TRUE(rig.key(Qt::Key_Return));
    EXPECT_EQ(rig.gridCommits.at(0), TesselGridSelection(0, 0, 4, 6, 8, 6));
}

} // namespace
} // namespace qm
