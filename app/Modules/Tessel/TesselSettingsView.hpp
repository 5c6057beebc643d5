#pragma once

#include "app/Modules/Tessel/TesselAddPresetSheet.hpp"
#include "app/Modules/Tessel/TesselDragMode.hpp"
#include "core/Engines/TesselFreeformSelection.hpp"
#include "core/Engines/TesselGridSelection.hpp"

#include <QPointer>
#include <QWidget>
#include <optional>

class QAbstractButton;
class QSlider;

namespace qm {

class LocalizationManager;

class ModuleContext;
class HotkeyRecorderView;
class QuietButton;
class QuietCard;
class QuietLabel;
class RecycledRowColumn;
class TesselInteractiveCanvas;
class TesselModeSegmentedPill;
class TesselModuleRuntime;
class TesselPresetRow;
class TesselStepper;

// The grid module's settings page: a warning while window control is missing, the
// range playground, the grid size and window spacing, and the presets with their
// shortcuts, only the rows of those in view made. Every edit goes through the runtime,
// which stores it at once.
class TesselSettingsView final : public QWidget {
    Q_OBJECT
public:
    explicit TesselSettingsView(TesselModuleRuntime* runtime, QWidget* parent = nullptr);
    ~TesselSettingsView() override;

    // --- view state
    TesselDragMode playgroundMode() const { return playgroundMode_; }
    std::optional<TesselGridSelection> playgroundGridSelection() const;
    std::optional<TesselFreeformSelection> playgroundFreeformSelection() const;
    QString playgroundReadout() const;
    TesselAddPresetState& addPresetState() { return addPreset_; }

    // --- parts, for tests
    bool showsAccessibilityWarning() const;
    TesselInteractiveCanvas* playgroundCanvas() const { return playgroundCanvas_; }
    TesselModeSegmentedPill* playgroundPill() const { return playgroundPill_; }
    QString shownPlaygroundReadout() const;
    QAbstractButton* savePlaygroundButton() const;
    QAbstractButton* snapWindowButton() const;
    TesselStepper* columnStepper() const { return columnStepper_; }
    TesselStepper* rowStepper() const { return rowStepper_; }
    QString sizeBadgeText() const;
    QList<QAbstractButton*> quickSizeButtons() const { return quickSizes_; }
    QSlider* gapSlider() const { return gapSlider_; }
    QString gapText() const;
    QAbstractButton* openOverlayButton() const;
    QAbstractButton* restoreDefaultsButton() const;
    QAbstractButton* addPresetButton() const;
    // Preset rows as shown (shown again after every change of the list); the parts of the
    // row showing preset `row`, the page scrolled to it.
    int presetRowCount() const;
    bool showsEmptyPresets() const;
    HotkeyRecorderView* presetRecorder(int row) const;
    QAbstractButton* presetApplyButton(int row) const;
    QAbstractButton* presetDeleteButton(int row) const;
    QString presetRowSubtitle(int row) const;
    bool presetRowShowsInactiveShortcut(int row) const;
    TesselAddPresetSheet* addPresetSheet() const { return sheet_; }

    // --- actions
    void savePlaygroundAsPreset();
    void snapWindow();
    void openAddPreset();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QString text(const char* key) const;
    void followTarget(bool follow);
    QWidget* buildAccessibilityCard();
    QWidget* buildPlaygroundCard();
    QWidget* buildGridCard();
    QWidget* buildPresetsCard();
    void rebuildPresetRows();
    void scheduleRowRebuild();
    TesselPresetRow* makePresetRow(QWidget* parent);
    // The row showing preset `row`, revealed; null for none.
    TesselPresetRow* shownPresetRow(int row) const;
    void refreshPlayground();
    void refreshGrid();
    void refreshAccessibility();
    void setPlaygroundMode(TesselDragMode mode);

    QPointer<TesselModuleRuntime> runtime_;
    QPointer<ModuleContext> context_;
    const LocalizationManager& texts_; // outlives the runtime
    TesselDragMode playgroundMode_;
    TesselAddPresetState addPreset_;
    QPointer<TesselAddPresetSheet> sheet_;
    bool rowRebuildPending_ = false;
    bool followsTarget_ = false;

    QWidget* accessibilityCard_ = nullptr;
    TesselInteractiveCanvas* playgroundCanvas_ = nullptr;
    TesselModeSegmentedPill* playgroundPill_ = nullptr;
    QuietLabel* playgroundReadoutLabel_ = nullptr;
    QuietButton* savePlayground_ = nullptr;
    QuietButton* snapWindow_ = nullptr;
    QuietLabel* sizeBadge_ = nullptr;
    TesselStepper* columnStepper_ = nullptr;
    TesselStepper* rowStepper_ = nullptr;
    QList<QAbstractButton*> quickSizes_;
    QSlider* gapSlider_ = nullptr;
    QuietLabel* gapLabel_ = nullptr;
    QuietButton* openOverlay_ = nullptr;
    QuietButton* restoreDefaults_ = nullptr;
    QuietButton* addPresetButton_ = nullptr;
    RecycledRowColumn* presetRows_ = nullptr;
    QWidget* presetEmpty_ = nullptr;
};

} // namespace qm
