/*
 * Builds a settings page of four cards and keeps it in step with the runtime, which holds the grid
 * size, window gap, drag mode and presets. Controls hand their edits to the runtime, and its
 * change signals lead back to refreshGrid or to a deferred rebuild of the preset rows. The
 * playground's range lives in its canvas and reaches the runtime only when it is saved or snapped.
 * Showing the page reloads the configuration and starts following the target application; hiding
 * it stops that. All cards must exist before the refresh methods run, because those use the
 * widgets without checking them.
 */
#include "app/Modules/Tessel/TesselSettingsView.hpp"

#include "app/App/HotkeyRecorderView.hpp"
#include "app/App/ModuleContext.hpp"
#include "app/App/PermissionManager.hpp"
#include "app/App/TargetAppTracker.hpp"
#include "app/Modules/Tessel/TesselInteractiveCanvas.hpp"
#include "app/Modules/Tessel/TesselModeSegmentedPill.hpp"
#include "app/Modules/Tessel/TesselModuleRuntime.hpp"
#include "app/Modules/Tessel/TesselPresetRow.hpp"
#include "app/Modules/Tessel/TesselPresets.hpp"
#include "app/Modules/Tessel/TesselStepper.hpp"
#include "app/Modules/Tessel/TesselTexts.hpp"
#include "app/UI/DesignSystem/QuietAppearance.hpp"
#include "app/UI/DesignSystem/QuietButton.hpp"
#include "app/UI/DesignSystem/QuietCard.hpp"
#include "app/UI/DesignSystem/QuietDivider.hpp"
#include "app/UI/DesignSystem/QuietEmptyState.hpp"
#include "app/UI/DesignSystem/QuietLabel.hpp"
#include "app/UI/DesignSystem/QuietPalette.hpp"
#include "app/UI/DesignSystem/RecycledRowColumn.hpp"
#include "app/UI/DesignSystem/SymbolView.hpp"
#include "core/I18n/LocalizationManager.hpp"
#include "platform/PreferenceStore.hpp"

#include <QHBoxLayout>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

namespace qm {

namespace {

// Columns first, then rows. refreshGrid looks up this table with the index of the button in
// quickSizes_, so the two must keep the same order and length.
constexpr std::pair<int, int> quickSizes[] = {{6, 4}, {8, 6}, {12, 8}, {4, 4}};

// A symbol and a text side by side, as the cards' headings are.
QWidget* heading(const QString& text, const QString& symbol, double size, QFont::Weight weight, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    // Top alignment keeps the symbol beside the first line when the title wraps.
    row->addWidget(new SymbolView(symbol, size, &QuietAppearance::primary, box), 0, Qt::AlignTop);
    // A long title wraps rather than crowd out the buttons beside it.
    auto* label = new QuietLabel(text, size, weight, &QuietAppearance::primary, box);
    label->setWordWrap(true);
    row->addWidget(label, 1);
    return box;
}

// Runs from the constructor's initializer list, before any widget exists, so the pill and the
// canvas can be created in the saved mode. Without a preference store the page starts in gridSnap.
TesselDragMode initialPlaygroundMode(TesselModuleRuntime* runtime)
{
    if (runtime && runtime->context().platform().preferences) {
        return TesselDragModes::loadSaved(*runtime->context().platform().preferences);
    }
    return TesselDragMode::gridSnap;
}

} // namespace

TesselSettingsView::TesselSettingsView(TesselModuleRuntime* runtime, QWidget* parent)
    : QWidget(parent)
    , runtime_(runtime)
    , context_(runtime ? &runtime->context() : nullptr)
    , texts_(runtime->context().localization())
    , playgroundMode_(initialPlaygroundMode(runtime))
{
    if (context_) {
        setLayoutDirection(context_->localization().isRTL() ? Qt::RightToLeft : Qt::LeftToRight);
    }
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    // Kept in a member because refreshAccessibility hides and shows this card as a whole.
    accessibilityCard_ = buildAccessibilityCard();
    column->addWidget(accessibilityCard_);
    column->addWidget(buildPlaygroundCard());
    column->addWidget(buildGridCard());
    column->addWidget(buildPresetsCard());
    // The stretch takes the spare height, so the cards stay together at the top.
    column->addStretch(1);

    if (runtime_) {
        // One slot serves all three signals: refreshGrid reads every value anew from the runtime,
        // so running it twice for one edit of columns and rows ends in the same display.
        connect(runtime_, &TesselModuleRuntime::gridColsChanged, this, &TesselSettingsView::refreshGrid);
        connect(runtime_, &TesselModuleRuntime::gridRowsChanged, this, &TesselSettingsView::refreshGrid);
        connect(runtime_, &TesselModuleRuntime::windowGapChanged, this, &TesselSettingsView::refreshGrid);
        connect(runtime_, &TesselModuleRuntime::presetsChanged, this, &TesselSettingsView::scheduleRowRebuild);
        connect(runtime_, &TesselModuleRuntime::registeredPresetHotkeyIDsChanged, this,
                &TesselSettingsView::scheduleRowRebuild);
        // Rows ask the runtime whether their shortcut is inactive when they are filled, so
        // starting or stopping the module has to bring them round again too.
        connect(runtime_, &TesselModuleRuntime::isRunningChanged, this, &TesselSettingsView::scheduleRowRebuild);
    }
    if (context_) {
        connect(&context_->permissionManager(), &PermissionManager::isAccessibilityGrantedChanged, this,
                &TesselSettingsView::refreshAccessibility);
    }
    // The signals above report only later changes, so the first state is fetched here. The rows
    // are built directly rather than scheduled, which makes presetRowCount right as soon as the
    // constructor returns.
    refreshAccessibility();
    refreshGrid();
    refreshPlayground();
    rebuildPresetRows();
}

// Once QWidget's own destructor runs, this class's hideEvent can no longer be reached, so a page
// destroyed while showing has to stop the tracker here. After an ordinary hide the flag is already
// false and the call does nothing.
TesselSettingsView::~TesselSettingsView() { followTarget(false); }

QString TesselSettingsView::text(const char* key) const { return texts_.string(QString::fromLatin1(key)); }

void TesselSettingsView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (context_) {
        // The permission can be changed outside the application while the page is hidden, so its
        // status is asked for again before the card is refreshed below.
        context_->permissionManager().refreshStatus();
    }
    if (runtime_) {
        // The configuration is loaded before dragMode is read, so the playground takes the loaded
        // mode. Since that mode is the runtime's own, setPlaygroundMode updates the view and
        // writes nothing back.
        runtime_->loadConfiguration();
        setPlaygroundMode(runtime_->dragMode());
    }
    refreshAccessibility();
    followTarget(true);
}

void TesselSettingsView::hideEvent(QHideEvent* event)
{
    followTarget(false);
    QWidget::hideEvent(event);
}

// Starts or stops the tracker only when the wanted state differs from followsTarget_, so each
// start is matched by at most one stop. Two show events in a row, for example, call startObserving
// once, and a stop without an earlier start is ignored.
void TesselSettingsView::followTarget(bool follow)
{
    // The page's buttons tile the application the user switches to and back from while it
    // shows, whether or not the module runs.
    if (follow == followsTarget_ || !context_) {
        return;
    }
    followsTarget_ = follow;
    TargetAppTracker& tracker = context_->targetAppTracker();
    if (follow) {
        tracker.startObserving();
    } else {
        tracker.stopObserving();
    }
}

// ------------------------------------------------------------------ accessibility

QWidget* TesselSettingsView::buildAccessibilityCard()
{
    auto* card = new QuietCard(14, 10, this);
    auto* row = card->horizontal(12);
    row->addWidget(new SymbolView(QStringLiteral("hand.raised.fill"), 16, &QuietPalette::warning, card));
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    texts->addWidget(
        new QuietLabel(text("ui.permissions.accessibility"), 13, QFont::DemiBold, &QuietAppearance::primary, card));
    auto* description = new QuietLabel(text("ui.permissions.accessibility_desc"), 11.5, QFont::Normal,
                                       &QuietAppearance::secondary, card);
    description->setWordWrap(true);
    texts->addWidget(description);
    row->addLayout(texts, 1);
    auto* grant = new QuietButton(QuietButtonStyle::Variant::secondary, text("ui.permissions.grant"), card);
    // The click leaves the card in place. It disappears when the permission manager reports the
    // grant, or when the page is next shown with the permission given.
    connect(grant, &QAbstractButton::clicked, this, [this] {
        if (context_) {
            context_->permissionManager().requestAccessibilityPrompt();
            context_->permissionManager().openAccessibilitySettings();
        }
    });
    row->addWidget(grant);
    return card;
}

void TesselSettingsView::refreshAccessibility()
{
    // Having no context counts as not granted, so the warning shows in that case.
    const bool granted = context_ && context_->permissionManager().isAccessibilityGranted();
    accessibilityCard_->setVisible(!granted);
}

// isVisibleTo asks whether the card would show if the page did. isVisible would answer false for
// as long as the page itself is hidden.
bool TesselSettingsView::showsAccessibilityWarning() const { return accessibilityCard_->isVisibleTo(this); }

// ------------------------------------------------------------------ playground

QWidget* TesselSettingsView::buildPlaygroundCard()
{
    auto* card = new QuietCard(14, 10, this);
    auto* column = card->vertical(12);
    auto* header = new QHBoxLayout();
    header->setSpacing(10);
    header->addWidget(heading(text("module.tessel.settings.playground"), QStringLiteral("rectangle.dashed"), 13.5,
                              QFont::DemiBold, card));
    header->addStretch(1);
    playgroundPill_ = new TesselModeSegmentedPill(playgroundMode_, card);
    connect(playgroundPill_, &TesselModeSegmentedPill::modeChanged, this, &TesselSettingsView::setPlaygroundMode);
    header->addWidget(playgroundPill_);
    column->addLayout(header);

    // The 8 by 6 grid is used only without a runtime; otherwise refreshGrid passes the runtime's
    // size to the canvas again at the end of construction.
    const int cols = runtime_ ? runtime_->gridCols() : 8;
    const int rows = runtime_ ? runtime_->gridRows() : 6;
    playgroundCanvas_ = new TesselInteractiveCanvas(cols, rows, playgroundMode_, false, false, card);
    playgroundCanvas_->setFixedHeight(176);
    // The canvas holds the dragged ranges and the page keeps no copy. Each change only prompts
    // refreshPlayground to read them again for the readout and the two buttons.
    connect(playgroundCanvas_, &TesselInteractiveCanvas::selectionsChanged, this,
            &TesselSettingsView::refreshPlayground);
    column->addWidget(playgroundCanvas_);

    auto* footer = new QHBoxLayout();
    footer->setSpacing(10);
    playgroundReadoutLabel_ = new QuietLabel(QString(), 11.5, QFont::Normal, &QuietAppearance::secondary, card);
    playgroundReadoutLabel_->setWordWrap(true);
    playgroundReadoutLabel_->setOwnDirection(true); // a readout, the same in every language
    footer->addWidget(playgroundReadoutLabel_, 1);
    savePlayground_ =
        new QuietButton(QuietButtonStyle::Variant::secondary, text("module.tessel.settings.save_preset"), card);
    snapWindow_ = new QuietButton(QuietButtonStyle::Variant::primary, text("module.tessel.settings.snap_window"), card);
    connect(savePlayground_, &QAbstractButton::clicked, this, &TesselSettingsView::savePlaygroundAsPreset);
    connect(snapWindow_, &QAbstractButton::clicked, this, &TesselSettingsView::snapWindow);
    footer->addWidget(savePlayground_);
    footer->addWidget(snapWindow_);
    column->addLayout(footer);
    return card;
}

std::optional<TesselGridSelection> TesselSettingsView::playgroundGridSelection() const
{
    return playgroundCanvas_->activeGridSelection();
}

std::optional<TesselFreeformSelection> TesselSettingsView::playgroundFreeformSelection() const
{
    return playgroundCanvas_->activeFreeformSelection();
}

QString TesselSettingsView::playgroundReadout() const
{
    return TesselTexts::playgroundReadout(playgroundGridSelection(), playgroundFreeformSelection(),
                                          playgroundMode_ == TesselDragMode::freeDrag);
}

QString TesselSettingsView::shownPlaygroundReadout() const { return playgroundReadoutLabel_->text(); }

void TesselSettingsView::refreshPlayground()
{
    // The same text in every language, so it reads left to right in every language.
    playgroundReadoutLabel_->setText(texts_.leftToRight(playgroundReadout()));
    // Either kind of range is enough to enable both buttons, which matches what
    // savePlaygroundAsPreset and snapWindow accept.
    const bool hasRange = playgroundGridSelection() || playgroundFreeformSelection();
    savePlayground_->setEnabled(hasRange);
    snapWindow_->setEnabled(hasRange);
}

// Reached from the pill, from showEvent and from itself. It first brings the page's own parts to
// the new mode, then offers the mode to the runtime, and finally checks which mode the runtime
// kept.
void TesselSettingsView::setPlaygroundMode(TesselDragMode mode)
{
    // Compared before the member is overwritten; afterwards the two would be equal and the runtime
    // would not be told of the change.
    const bool changed = mode != playgroundMode_;
    playgroundMode_ = mode;
    playgroundPill_->setMode(mode);
    playgroundCanvas_->setMode(mode);
    refreshPlayground();
    // The playground's switch is also the drag mode the overlay opens with.
    if (changed && runtime_ && runtime_->dragMode() != mode) {
        runtime_->updateDragMode(mode);
        // Not taken (the settings file had no room): the switch shows the mode in effect.
        if (runtime_->dragMode() != mode) {
            // The nested call goes no deeper, because it passes the mode the runtime already has.
            // If the user switches from gridSnap to freeDrag and the runtime stays at gridSnap,
            // this call puts the pill and canvas back to gridSnap and skips the update.
            setPlaygroundMode(runtime_->dragMode());
        }
    }
}

QAbstractButton* TesselSettingsView::savePlaygroundButton() const { return savePlayground_; }

QAbstractButton* TesselSettingsView::snapWindowButton() const { return snapWindow_; }

// A freeform range wins over a grid range, and with neither nothing is added. The preset's name is
// made from the range itself. The new row is not inserted here: it arrives through the runtime's
// presetsChanged signal.
void TesselSettingsView::savePlaygroundAsPreset()
{
    if (!runtime_) {
        return;
    }
    if (const auto free = playgroundFreeformSelection()) {
        runtime_->addPreset(TesselPresets::fromFreeform(*free, TesselTexts::freeformPresetName(*free)));
    } else if (const auto grid = playgroundGridSelection()) {
        runtime_->addPreset(TesselPresets::fromGrid(*grid, TesselTexts::gridPresetName(*grid)));
    }
}

// Tests the ranges in the same order as savePlaygroundAsPreset, so both buttons act on the same
// range. Keep the two in step.
void TesselSettingsView::snapWindow()
{
    if (!runtime_) {
        return;
    }
    if (const auto free = playgroundFreeformSelection()) {
        runtime_->applyFreeformFromSettings(*free);
    } else if (const auto grid = playgroundGridSelection()) {
        runtime_->applySelectionFromSettings(*grid);
    }
}

// ------------------------------------------------------------------ grid and spacing

QWidget* TesselSettingsView::buildGridCard()
{
    // The badge, steppers, slider and gap label get no values here. refreshGrid fills them after
    // all cards are built and again after each grid or gap change.
    auto* card = new QuietCard(14, 10, this);
    auto* column = card->vertical(12);
    auto* header = new QHBoxLayout();
    const QString title = text("ui.settings.grid_size");
    header->addWidget(heading(title, QStringLiteral("rectangle.split.3x3"), 13.5, QFont::DemiBold, card));
    header->addStretch(1);
    sizeBadge_ = new QuietLabel(QString(), 12, QFont::DemiBold, &QuietPalette::accent, card);
    sizeBadge_->setOwnDirection(true); // "4 × 3" in any language
    header->addWidget(sizeBadge_);
    column->addLayout(header);

    auto* sizes = new QHBoxLayout();
    sizes->setSpacing(18);
    columnStepper_ = new TesselStepper(texts_, QStringLiteral("module.tessel.settings.columns"), 12.5, card);
    rowStepper_ = new TesselStepper(texts_, QStringLiteral("module.tessel.settings.rows"), 12.5, card);
    // The runtime takes both dimensions at once, so each stepper passes its new value with the
    // other dimension as it stands at the click. With 8 columns and 6 rows, a step up here sends 9
    // and 6.
    connect(columnStepper_, &TesselStepper::valueStepped, this, [this](int v) {
        if (runtime_) {
            runtime_->updateGridDimensions(v, runtime_->gridRows());
        }
    });
    connect(rowStepper_, &TesselStepper::valueStepped, this, [this](int v) {
        if (runtime_) {
            runtime_->updateGridDimensions(runtime_->gridCols(), v);
        }
    });
    sizes->addWidget(columnStepper_);
    sizes->addWidget(rowStepper_);
    sizes->addStretch(1);
    auto* quick = new QHBoxLayout();
    quick->setSpacing(6);
    for (const auto& [c, r] : quickSizes) {
        auto* button = new QuietButton(QuietButtonStyle::Variant::secondary,
                                       QString::number(c) + QStringLiteral("\u00D7") + QString::number(r), card);
        button->setLabelFont(QuietAppearance::font(11));
        // The pair is copied into the lambda, so each button keeps its own size after the loop has
        // moved on.
        connect(button, &QAbstractButton::clicked, this, [this, c = c, r = r] {
            if (runtime_) {
                runtime_->updateGridDimensions(c, r);
            }
        });
        quick->addWidget(button);
        // Appended in table order, which the index in refreshGrid relies on.
        quickSizes_ << button;
    }
    sizes->addLayout(quick);
    column->addLayout(sizes);
    column->addWidget(new QuietDivider(0.45, card));

    auto* spacing = new QHBoxLayout();
    spacing->setSpacing(12);
    spacing->addWidget(
        heading(text("module.tessel.settings.spacing"), QStringLiteral("square.resize"), 12.5, QFont::Medium, card));
    gapSlider_ = new QSlider(Qt::Horizontal, card);
    gapSlider_->setRange(0, static_cast<int>(TesselModuleRuntime::maximumWindowGap));
    // These steps govern keys and the like; a drag can still stop on odd values, which the handler
    // below rounds.
    gapSlider_->setSingleStep(2);
    gapSlider_->setPageStep(2);
    gapSlider_->setMaximumWidth(200);
    connect(gapSlider_, &QSlider::valueChanged, this, [this](int value) {
        if (!runtime_) {
            return;
        }
        // Steps of 2 points.
        const double snapped = std::round(value / 2.0) * 2;
        // Odd positions round up to the next even number: 7 gives 3.5, rounded to 4, so 8. Moving
        // on from 7 to 8 gives 8 again, and this test then spares the runtime a second write.
        if (snapped != runtime_->windowGap()) {
            runtime_->updateWindowGap(snapped);
        }
    });
    spacing->addWidget(gapSlider_);
    gapLabel_ = new QuietLabel(QString(), 12, QFont::Medium, &QuietAppearance::secondary, card);
    // A fixed width keeps the rest of the row from shifting as the number gains or loses a digit.
    gapLabel_->setFixedWidth(44);
    gapLabel_->setAlignment(Qt::AlignTrailing);
    spacing->addWidget(gapLabel_);
    spacing->addStretch(1);
    openOverlay_ =
        new QuietButton(QuietButtonStyle::Variant::primary, text("module.tessel.settings.open_overlay"), card);
    connect(openOverlay_, &QAbstractButton::clicked, this, [this] {
        if (runtime_) {
            runtime_->triggerPrimaryAction();
        }
    });
    spacing->addWidget(openOverlay_);
    column->addLayout(spacing);
    return card;
}

// Data flows one way here, from the runtime into the widgets. Nothing in this method may count as
// a user's edit, or showing a value would write it back.
void TesselSettingsView::refreshGrid()
{
    if (!runtime_) {
        return;
    }
    const int cols = runtime_->gridCols();
    const int rows = runtime_->gridRows();
    sizeBadge_->setText(QString::number(cols) + QStringLiteral(" \u00D7 ") + QString::number(rows));
    // setState emits nothing, so this does not come back as a step. The runtime's value serves as
    // both the stored and the shown number.
    columnStepper_->setState(cols, TesselModuleRuntime::minimumGridSize, TesselModuleRuntime::maximumGridSize, cols);
    rowStepper_->setState(rows, TesselModuleRuntime::minimumGridSize, TesselModuleRuntime::maximumGridSize, rows);
    // The button matching both dimensions is highlighted: 6 by 4 marks the first, while 7 by 4
    // marks none.
    for (int i = 0; i < quickSizes_.size(); ++i) {
        const bool current = quickSizes[i].first == cols && quickSizes[i].second == rows;
        // The cast holds because buildGridCard puts only QuietButtons into the list.
        static_cast<QuietButton*>(quickSizes_[i])
            ->setVariant(current ? QuietButtonStyle::Variant::primary : QuietButtonStyle::Variant::secondary);
    }
    const double gap = runtime_->windowGap();
    {
        // Without the blocker, setValue could run the slider's handler and change the setting
        // merely by showing it: a stored gap of 7 would be rounded and written back as 8.
        const QSignalBlocker quiet(gapSlider_);
        gapSlider_->setValue(static_cast<int>(gap));
    }
    // The fraction is cut off, as in the slider's cast above, so both show the same number: 7.5
    // appears as 7.
    gapLabel_->setText(
        texts_.string(QStringLiteral("module.tessel.settings.points"),
                      {{QStringLiteral("value"), QString::number(static_cast<std::int64_t>(std::trunc(gap)))}}));
    playgroundCanvas_->setGrid(cols, rows);
    // sheet_ is a QPointer and turns null once the sheet is deleted, so only one that still exists
    // is refreshed.
    if (sheet_) {
        sheet_->refresh();
    }
}

QString TesselSettingsView::sizeBadgeText() const { return sizeBadge_->text(); }

QString TesselSettingsView::gapText() const { return gapLabel_->text(); }

QAbstractButton* TesselSettingsView::openOverlayButton() const { return openOverlay_; }

// ------------------------------------------------------------------ presets

QWidget* TesselSettingsView::buildPresetsCard()
{
    auto* card = new QuietCard(14, 10, this);
    auto* column = card->vertical(10);
    auto* header = new QHBoxLayout();
    header->addWidget(heading(text("module.tessel.settings.presets"), QStringLiteral("rectangle.inset.filled"), 13.5,
                              QFont::DemiBold, card));
    header->addStretch(1);
    restoreDefaults_ = new QuietButton(QuietButtonStyle::Variant::ghost, text("module.tessel.settings.restore"), card);
    connect(restoreDefaults_, &QAbstractButton::clicked, this, [this] {
        if (runtime_) {
            runtime_->resetPresetsToDefaults();
        }
    });
    header->addWidget(restoreDefaults_);
    addPresetButton_ =
        new QuietButton(QuietButtonStyle::Variant::secondary, text("module.tessel.settings.add_preset"), card);
    addPresetButton_->setSymbol(QStringLiteral("plus"), 12);
    connect(addPresetButton_, &QAbstractButton::clicked, this, &TesselSettingsView::openAddPreset);
    header->addWidget(addPresetButton_);
    column->addLayout(header);
    column->addWidget(new QuietDivider(0.45, card));
    // Shares the card with the row list; rebuildPresetRows shows one of the two at a time.
    presetEmpty_ = new QuietEmptyState(QStringLiteral("rectangle.split.3x3"), text("module.tessel.settings.no_presets"),
                                       text("module.tessel.settings.no_presets_detail"), std::nullopt, {}, card);
    column->addWidget(presetEmpty_);
    // The first callback makes a blank row and the second fills it for an item. Rows are reused,
    // so a row widget must not be taken to stand for one particular preset.
    presetRows_ = new RecycledRowColumn([this](QWidget* parent) { return makePresetRow(parent); },
                                        [this](QWidget* row, int item) {
                                            // A list shorter since is shown whole again on the next turn.
                                            if (!runtime_ || item >= runtime_->presets().size()) {
                                                return;
                                            }
                                            const TesselPreset& preset = runtime_->presets().at(item);
                                            static_cast<TesselPresetRow*>(row)->showPreset(
                                                preset, runtime_->isPresetHotkeyInactive(preset));
                                        },
                                        10, card);
    // A row saying its shortcut does nothing is a line higher.
    presetRows_->setKind([this](int item) { return runtime_->isPresetHotkeyInactive(runtime_->presets().at(item)); });
    column->addWidget(presetRows_);
    return card;
}

QAbstractButton* TesselSettingsView::restoreDefaultsButton() const { return restoreDefaults_; }

QAbstractButton* TesselSettingsView::addPresetButton() const { return addPresetButton_; }

// Gathers the changes reported within one turn of the event loop into a single rebuild. If the
// presets and the registered shortcuts both change, the second call finds the flag set and
// returns.
void TesselSettingsView::scheduleRowRebuild()
{
    // A recorder may be the one reporting this change: its row goes after it returns.
    if (rowRebuildPending_) {
        return;
    }
    rowRebuildPending_ = true;
    // Passing this as the context object drops the timer if the page is destroyed first.
    QTimer::singleShot(0, this, [this] {
        // Cleared before the rebuild, so a change reported during it schedules another one rather
        // than being lost.
        rowRebuildPending_ = false;
        rebuildPresetRows();
    });
}

void TesselSettingsView::rebuildPresetRows()
{
    // Counted when the rebuild runs, not when it was scheduled, so it covers all changes made in
    // between.
    const int count = runtime_ ? static_cast<int>(runtime_->presets().size()) : 0;
    presetEmpty_->setVisible(count == 0);
    presetRows_->setVisible(count > 0);
    presetRows_->setItemCount(count);
}

// Connections are made once per row widget, while the preset in it changes with reuse. The
// handlers therefore work with the id or preset that the signal carries and capture no item index.
TesselPresetRow* TesselSettingsView::makePresetRow(QWidget* parent)
{
    auto* row = new TesselPresetRow(texts_, context_ ? &context_->hotkeyManager() : nullptr, parent);
    // Each acts on the preset the row shows at that moment.
    connect(row, &TesselPresetRow::hotkeyChanged, this,
            [this, row](const QUuid& id, const std::optional<HotkeyDescriptor>& descriptor) {
                // A shortcut refused (the toast says why) is not one: the row shows the one in
                // effect again at once.
                if (runtime_ && !runtime_->updatePresetHotkey(id, descriptor)) {
                    row->showPreset(row->preset(), runtime_->isPresetHotkeyInactive(row->preset()));
                }
            });
    connect(row, &TesselPresetRow::applyRequested, this, [this](const TesselPreset& preset) {
        if (runtime_) {
            runtime_->applyPresetFromSettings(preset);
        }
    });
    // The row is not removed here; a change of the presets reaches the list through the deferred
    // rebuild, after this handler has returned to the row.
    connect(row, &TesselPresetRow::deleteRequested, this, [this](const QUuid& id) {
        if (runtime_) {
            runtime_->deletePreset(id);
        }
    });
    return row;
}

int TesselSettingsView::presetRowCount() const { return presetRows_->itemCount(); }

bool TesselSettingsView::showsEmptyPresets() const { return presetEmpty_->isVisibleTo(this); }

// Although const, this can scroll the page, because the row must be in view to have a widget. The
// same holds for the accessors below that use it.
TesselPresetRow* TesselSettingsView::shownPresetRow(int row) const
{
    return static_cast<TesselPresetRow*>(presetRows_->revealRow(row));
}

// The recorder belongs to a reusable row, so fetch it again after revealing another row or
// changing the list.
HotkeyRecorderView* TesselSettingsView::presetRecorder(int row) const
{
    const TesselPresetRow* shown = shownPresetRow(row);
    return shown ? shown->recorder() : nullptr;
}

QAbstractButton* TesselSettingsView::presetApplyButton(int row) const
{
    const TesselPresetRow* shown = shownPresetRow(row);
    return shown ? shown->applyButton() : nullptr;
}

QAbstractButton* TesselSettingsView::presetDeleteButton(int row) const
{
    const TesselPresetRow* shown = shownPresetRow(row);
    return shown ? shown->deleteButton() : nullptr;
}

// An empty string also stands for a row that could not be revealed.
QString TesselSettingsView::presetRowSubtitle(int row) const
{
    const TesselPresetRow* shown = shownPresetRow(row);
    return shown ? shown->subtitle() : QString();
}

bool TesselSettingsView::presetRowShowsInactiveShortcut(int row) const
{
    const TesselPresetRow* shown = shownPresetRow(row);
    return shown && shown->showsInactiveShortcut();
}

void TesselSettingsView::openAddPreset()
{
    if (!runtime_) {
        return;
    }
    // The state belongs to the page and remains after a sheet closes, so it is reset to the
    // current grid before the next sheet receives it.
    addPreset_.resetFor(runtime_->gridCols(), runtime_->gridRows());
    if (sheet_) {
        // The old sheet is deleted later, from the event loop, in case one of its own handlers is
        // still running. sheet_ moves on to the new one at once.
        sheet_->deleteLater();
    }
    sheet_ = new TesselAddPresetSheet(addPreset_, *runtime_, this);
    // Closing deletes the sheet, which also clears sheet_ for the checks here and in refreshGrid.
    sheet_->setAttribute(Qt::WA_DeleteOnClose);
    sheet_->open();
}

} // namespace qm
