/*
 * Lets the user compose a preset and hand it to the runtime. The state struct holds the
 * composition and turns it into a preset; the sheet is a view over it. The pill, canvas, templates
 * and steppers write into the state and then call refresh, which pushes the whole state back into
 * the controls, while the name field just writes. Drawing, stepping or taking a template leaves
 * one kind of range set and the other empty. The grid size is read anew from the runtime, which
 * may be destroyed before the sheet, hence the null checks.
 */
#include "app/Modules/Tessel/TesselAddPresetSheet.hpp"

#include "app/App/ModuleContext.hpp"
#include "app/App/TextEntryLimit.hpp"
#include "app/Modules/Tessel/TesselInteractiveCanvas.hpp"
#include "app/Modules/Tessel/TesselModeSegmentedPill.hpp"
#include "app/Modules/Tessel/TesselModuleRuntime.hpp"
#include "app/Modules/Tessel/TesselPresets.hpp"
#include "app/Modules/Tessel/TesselStepper.hpp"
#include "app/Modules/Tessel/TesselTexts.hpp"
#include "app/UI/DesignSystem/QuietAppearance.hpp"
#include "app/UI/DesignSystem/QuietButton.hpp"
#include "app/UI/DesignSystem/QuietLabel.hpp"
#include "core/I18n/LocalizationManager.hpp"
#include "core/Storage/TextLimits.hpp"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>
#include <algorithm>

namespace qm {

// ------------------------------------------------------------------ state

TesselAddPresetState::Derived TesselAddPresetState::derived(int cols, int rows) const
{
    // Fits the stored values to the grid without changing them. The start is clamped first,
    // because the room left after it limits the span: on 12 columns, a start of 10 and a span of 6
    // give 2 remaining columns and a width of 2. A grid size below 1 counts as 1, so both clamps
    // have a valid range.
    Derived d;
    const int c = std::max(cols, 1);
    const int r = std::max(rows, 1);
    d.col = std::clamp(col, 0, c - 1);
    d.remainingCols = c - d.col;
    d.row = std::clamp(row, 0, r - 1);
    d.remainingRows = r - d.row;
    d.width = std::clamp(colSpan, 1, d.remainingCols);
    d.height = std::clamp(rowSpan, 1, d.remainingRows);
    return d;
}

void TesselAddPresetState::resetFor(int cols, int rows)
{
    name.clear();
    mode = TesselDragMode::gridSnap;
    col = 0;
    row = 0;
    // 5 columns give 2; a single column would give 0 by division, so it takes 1.
    colSpan = cols > 1 ? cols / 2 : 1;
    rowSpan = rows;
    grid = TesselGridSelection(0, 0, colSpan, rows, cols, rows);
    free.reset();
}

void TesselAddPresetState::syncGridSelectionFromSteppers(int cols, int rows)
{
    // buildPreset prefers a free range, so one left here would hide what the steppers were set to.
    free.reset();
    // The steppers' values go in as stored, not as derived fits them.
    grid = TesselGridSelection(col, row, colSpan, rowSpan, cols, rows);
}

void TesselAddPresetState::applyTemplate(Template which, int cols, int rows, const QString& templateName)
{
    switch (which) {
    case Template::centre70:
        // The range is centred: 0.15 + 0.7 leaves 0.15 at the right, and 0.05 + 0.9 leaves 0.05 at
        // the bottom. The stepper values stay as they were, since the steppers are hidden while a
        // free range is set.
        mode = TesselDragMode::freeDrag;
        name = templateName;
        grid.reset();
        free = TesselFreeformSelection(0.15, 0.05, 0.7, 0.9, 0.08);
        return;
    case Template::leftTwoThirds: {
        // Multiplied before dividing, so that less is lost to rounding: 8 columns give 16 / 3 = 5,
        // where 8 / 3 * 2 would give 4. One column gives 0, raised to 1.
        const int w = std::max(1, cols * 2 / 3);
        mode = TesselDragMode::gridSnap;
        name = templateName;
        col = 0;
        colSpan = w;
        row = 0;
        rowSpan = rows;
        free.reset();
        grid = TesselGridSelection(0, 0, w, rows, cols, rows);
        return;
    }
    case Template::rightThird: {
        const int w = std::max(1, cols / 3);
        mode = TesselDragMode::gridSnap;
        name = templateName;
        // The span is taken off the full width, so the range ends at the last column whatever the
        // rounding: 8 columns give a span of 2 starting at column 6.
        col = cols - w;
        colSpan = w;
        row = 0;
        rowSpan = rows;
        free.reset();
        grid = TesselGridSelection(cols - w, 0, w, rows, cols, rows);
        return;
    }
    }
}

TesselPreset TesselAddPresetState::buildPreset(int cols, int rows) const
{
    const QString trimmed = name.trimmed();
    // The range decides here, not the mode: switching the pill to grid mode leaves a free range in
    // place, and that range is what gets stored.
    if (free) {
        return TesselPresets::fromFreeform(*free, trimmed.isEmpty() ? TesselTexts::freeformPresetName(*free) : trimmed);
    }
    const Derived d = derived(cols, rows);
    // With no range drawn or set, the fitted stepper values stand in, so there is a range to store
    // in either mode.
    const TesselGridSelection range = grid.value_or(TesselGridSelection(d.col, d.row, d.width, d.height, cols, rows));
    return TesselPresets::fromGrid(range, trimmed.isEmpty() ? TesselTexts::gridPresetName(range) : trimmed);
}

// ------------------------------------------------------------------ sheet

TesselAddPresetSheet::TesselAddPresetSheet(TesselAddPresetState& state, TesselModuleRuntime& runtime, QWidget* parent)
    : SheetDialog(parent), state_(state), runtime_(&runtime)
{
    const LocalizationManager& texts = runtime.context().localization();
    const auto text = [&texts](const char* key) { return texts.string(QString::fromLatin1(key)); };
    setWindowTitle(text("module.tessel.sheet.title"));
    setWindowModality(Qt::WindowModal);
    setFixedWidth(470);
    const int cols = runtime.gridCols();
    const int rows = runtime.gridRows();

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(14);

    auto* header = new QHBoxLayout();
    header->addWidget(
        new QuietLabel(text("module.tessel.sheet.title"), 16, QFont::DemiBold, &QuietAppearance::primary, this));
    header->addStretch(1);
    pill_ = new TesselModeSegmentedPill(state_.mode, this);
    // Changes the mode alone. A range already picked stays until the next drag, step or template
    // replaces it.
    connect(pill_, &TesselModeSegmentedPill::modeChanged, this, [this](TesselDragMode mode) {
        state_.mode = mode;
        refresh();
    });
    header->addWidget(pill_);
    column->addLayout(header);

    nameField_ = new QLineEdit(this);
    nameField_->setPlaceholderText(text("module.tessel.sheet.name_placeholder"));
    nameField_->setText(state_.name);
    TextEntryLimit::apply(*nameField_, TextLimits::name, runtime.context().toastManager());
    // textEdited comes from the user's typing and not from setText, so refresh can fill the field
    // without this writing back into the state.
    connect(nameField_, &QLineEdit::textEdited, this, [this](const QString& text) { state_.name = text; });
    column->addWidget(nameField_);

    // Built to commit nothing on mouse up and to ignore hovering: a drag here changes the
    // composition, and saving is left to the button.
    canvas_ = new TesselInteractiveCanvas(cols, rows, state_.mode, false, false, this);
    canvas_->setFixedHeight(164);
    // A drawn range is copied into the stepper values too, so that the next step starts from what
    // was drawn.
    canvas_->onPreviewGrid = [this](const std::optional<TesselGridSelection>& range) {
        if (range) {
            state_.col = static_cast<int>(range->col());
            state_.row = static_cast<int>(range->row());
            state_.colSpan = static_cast<int>(range->colSpan());
            state_.rowSpan = static_cast<int>(range->rowSpan());
        }
    };
    connect(canvas_, &TesselInteractiveCanvas::selectionsChanged, this, [this] {
        // Both ranges are taken over before refresh, which writes both back into the canvas; a
        // stale one would undo the drag.
        state_.grid = canvas_->activeGridSelection();
        state_.free = canvas_->activeFreeformSelection();
        refresh();
    });
    column->addWidget(canvas_);

    auto* templates = new QHBoxLayout();
    templates->setSpacing(8);
    // Listed in the order of the enum, because templateButton uses the enum's number as the index
    // into templates_.
    const std::pair<TesselAddPresetState::Template, const char*> names[] = {
        {TesselAddPresetState::Template::centre70, "module.tessel.sheet.centre70"},
        {TesselAddPresetState::Template::leftTwoThirds, "module.tessel.sheet.left_two_thirds"},
        {TesselAddPresetState::Template::rightThird, "module.tessel.sheet.right_third"},
    };
    for (int i = 0; i < 3; ++i) {
        const QString title = text(names[i].second);
        auto* button = new QuietButton(QuietButtonStyle::Variant::secondary, title, this);
        const auto which = names[i].first;
        // The title is captured because it also becomes the preset's name. The grid size is asked
        // for at the click, as it may have changed since the sheet was built.
        connect(button, &QAbstractButton::clicked, this, [this, which, title] {
            if (!runtime_) {
                return;
            }
            state_.applyTemplate(which, runtime_->gridCols(), runtime_->gridRows(), title);
            refresh();
        });
        templates->addWidget(button);
        templates_[i] = button;
    }
    templates->addStretch(1);
    column->addLayout(templates);

    stepperGrid_ = new QWidget(this);
    auto* grid = new QGridLayout(stepperGrid_);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(8);
    // This order is shared with stepped and refresh, which address the steppers by index. The grid
    // puts index 0 and 1 (columns) in the first row and 2 and 3 (rows) in the second.
    const char* titles[] = {"module.tessel.sheet.start_col", "module.tessel.sheet.width",
                            "module.tessel.sheet.start_row", "module.tessel.sheet.height"};
    for (int i = 0; i < 4; ++i) {
        steppers_[i] = new TesselStepper(texts, QString::fromLatin1(titles[i]), 12, stepperGrid_);
        grid->addWidget(steppers_[i], i / 2, i % 2, Qt::AlignLeading);
        connect(steppers_[i], &TesselStepper::valueStepped, this, [this, i](int value) { stepped(i, value); });
    }
    column->addWidget(stepperGrid_);
    freeLine_ = new QuietLabel(QString(), 12, QFont::Normal, &QuietAppearance::secondary, this);
    freeLine_->setOwnDirection(true); // a readout, the same in every language
    column->addWidget(freeLine_);

    auto* bottom = new QHBoxLayout();
    bottom->addStretch(1);
    auto* cancel = new QuietButton(QuietButtonStyle::Variant::secondary, text("module.tessel.sheet.cancel"), this);
    auto* save = new QuietButton(QuietButtonStyle::Variant::primary, text("module.tessel.sheet.save"), this);
    connect(cancel, &QAbstractButton::clicked, this, &QDialog::reject);
    connect(save, &QAbstractButton::clicked, this, &TesselAddPresetSheet::save);
    bottom->addWidget(cancel);
    bottom->addWidget(save);
    cancelButton_ = cancel;
    saveButton_ = save;
    column->addLayout(bottom);
    // Comes last, since it uses the controls created above.
    refresh();
}

QAbstractButton* TesselAddPresetSheet::templateButton(TesselAddPresetState::Template which) const
{
    return templates_[static_cast<int>(which)];
}

// isVisibleTo asks whether the steppers would show with the sheet, so the answer holds before the
// sheet itself is on screen.
bool TesselAddPresetSheet::showsSteppers() const { return stepperGrid_->isVisibleTo(this); }

QString TesselAddPresetSheet::freeformLine() const
{
    return freeLine_->isVisibleTo(this) ? freeLine_->text() : QString();
}

void TesselAddPresetSheet::stepped(int index, int value)
{
    // While refresh sets the steppers, a value they report is not a user's step and must not
    // overwrite the state.
    if (!runtime_ || refreshing_) {
        return;
    }
    // Same order as the titles in the constructor: index 2 is the start row.
    int* fields[] = {&state_.col, &state_.colSpan, &state_.row, &state_.rowSpan};
    *fields[index] = value;
    state_.syncGridSelectionFromSteppers(runtime_->gridCols(), runtime_->gridRows());
    refresh();
}

void TesselAddPresetSheet::refresh()
{
    if (!runtime_) {
        return;
    }
    refreshing_ = true;
    const int cols = runtime_->gridCols();
    const int rows = runtime_->gridRows();
    // Setting a text moves the cursor to the end, so a field that already agrees with the state is
    // left alone; otherwise typing in the middle would be disturbed.
    if (nameField_->text() != state_.name) {
        nameField_->setText(state_.name);
    }
    pill_->setMode(state_.mode);
    canvas_->setGrid(cols, rows);
    canvas_->setMode(state_.mode);
    canvas_->setActiveGridSelection(state_.grid);
    canvas_->setActiveFreeformSelection(state_.free);
    const TesselAddPresetState::Derived d = state_.derived(cols, rows);
    // The stored value goes in along with its range and the fitted value. Starts are counted from
    // 0 in the state and passed one higher for showing, so column 0 is given as 1; spans need no
    // such shift.
    steppers_[0]->setState(state_.col, 0, cols - 1, d.col + 1);
    steppers_[1]->setState(state_.colSpan, 1, d.remainingCols, d.width);
    steppers_[2]->setState(state_.row, 0, rows - 1, d.row + 1);
    steppers_[3]->setState(state_.rowSpan, 1, d.remainingRows, d.height);
    // A free range hides the steppers even in grid mode. In free mode with no free range yet, both
    // the steppers and the line are hidden.
    const bool steppers = state_.mode == TesselDragMode::gridSnap && !state_.free;
    stepperGrid_->setVisible(steppers);
    freeLine_->setVisible(!steppers && state_.free.has_value());
    freeLine_->setText(state_.free ? TesselTexts::sheetFreeformLine(*state_.free) : QString());
    refreshing_ = false;
}

void TesselAddPresetSheet::save()
{
    // A preset the file has no room for keeps the sheet open.
    if (runtime_ && !runtime_->addPreset(state_.buildPreset(runtime_->gridCols(), runtime_->gridRows())))
        return;
    // Reached when the preset was added, and also when the runtime is gone and there is nothing to
    // add it to.
    accept();
}

} // namespace qm
