#pragma once

#include "app/App/SheetDialog.hpp"
#include "app/Modules/Tessel/TesselDragMode.hpp"
#include "core/Engines/TesselFreeformSelection.hpp"
#include "core/Engines/TesselGridSelection.hpp"
#include "core/Storage/TesselPreset.hpp"

#include <QPointer>
#include <optional>

class QAbstractButton;
class QLineEdit;

namespace qm {

class QuietLabel;
class TesselInteractiveCanvas;
class TesselModeSegmentedPill;
class TesselModuleRuntime;
class TesselStepper;

// What the add-preset sheet composes. It belongs to the settings page and outlives the
// sheet; "Add Preset" resets it before each opening.
struct TesselAddPresetState {
    enum class Template {
        centre70,
        leftTwoThirds,
        rightThird
    };

    QString name;
    TesselDragMode mode = TesselDragMode::gridSnap;
    std::optional<TesselGridSelection> grid;
    std::optional<TesselFreeformSelection> free;
    // Stepper values as the user left them; never rewritten to fit a smaller range.
    int col = 0;
    int row = 0;
    int colSpan = 3;
    int rowSpan = 4;

    // The values the steppers show and the ranges they allow on a cols × rows grid.
    struct Derived {
        int col = 0;
        int remainingCols = 1;
        int row = 0;
        int remainingRows = 1;
        int width = 1;
        int height = 1;
    };
    Derived derived(int cols, int rows) const;

    // The left half of the grid (the smaller half for an odd count), all rows, grid
    // mode, no name.
    void resetFor(int cols, int rows);
    void syncGridSelectionFromSteppers(int cols, int rows);
    // `templateName` (the template's title in the UI language) becomes the preset's name.
    void applyTemplate(Template which, int cols, int rows, const QString& templateName);
    // The preset "Save Preset" stores: the free range when there is one, else the grid
    // range; a blank name gets the range's default name.
    TesselPreset buildPreset(int cols, int rows) const;
};

// The sheet of the settings page in which the user composes a new preset: a name, a
// range drawn on a small canvas, set with steppers or taken from a template.
class TesselAddPresetSheet final : public SheetDialog {
    Q_OBJECT
public:
    TesselAddPresetSheet(TesselAddPresetState& state, TesselModuleRuntime& runtime, QWidget* parent = nullptr);

    TesselInteractiveCanvas* canvas() const { return canvas_; }
    TesselModeSegmentedPill* modePill() const { return pill_; }
    QLineEdit* nameField() const { return nameField_; }
    TesselStepper* stepper(int index) const { return steppers_[index]; } // start col, width, start row, height
    bool showsSteppers() const;
    QString freeformLine() const; // empty unless it shows
    QAbstractButton* templateButton(TesselAddPresetState::Template which) const;
    QAbstractButton* saveButton() const { return saveButton_; }
    QAbstractButton* cancelButton() const { return cancelButton_; }

    void save();
    // Re-reads the state and the grid size (after an outside change).
    void refresh();

private:
    void stepped(int index, int value);

    TesselAddPresetState& state_;
    QPointer<TesselModuleRuntime> runtime_;
    TesselModeSegmentedPill* pill_ = nullptr;
    QLineEdit* nameField_ = nullptr;
    TesselInteractiveCanvas* canvas_ = nullptr;
    QWidget* stepperGrid_ = nullptr;
    TesselStepper* steppers_[4] = {};
    QuietLabel* freeLine_ = nullptr;
    QAbstractButton* templates_[3] = {};
    QAbstractButton* saveButton_ = nullptr;
    QAbstractButton* cancelButton_ = nullptr;
    bool refreshing_ = false;
};

} // namespace qm
