#pragma once

#include "app/Modules/Tessel/TesselDragMode.hpp"
#include "core/Engines/TesselFreeformSelection.hpp"
#include "core/Engines/TesselGridSelection.hpp"
#include "core/Storage/TesselPreset.hpp"
#include "platform/Screens.hpp"

#include <QImage>
#include <QList>
#include <QPointer>
#include <QUuid>
#include <QWidget>
#include <functional>
#include <optional>

class QAbstractButton;
class QHBoxLayout;

class QSpacerItem;

namespace qm {

class LocalizationManager;
class QuietButton;
class QuietLabel;
class TesselInteractiveCanvas;
class TesselModeSegmentedPill;
class TesselPresetStrip;
class PreferenceStore;

// The content of the grid overlay panel: which application and display will be tiled,
// the grid canvas, the presets as chips, and saving the current range as a preset. It
// moves no window and stores nothing itself: every preview, commit, save, mode change
// and cancel goes out through the callbacks its creator gives.
class TesselOverlayView final : public QWidget {
    Q_OBJECT
public:
    static constexpr int panelWidth = 468;
    static constexpr int contentMargin = 16;
    static constexpr int canvasHeight = 214;
    static constexpr int defaultSavedFeedbackMs = 1500;

    struct Inputs {
        QString targetAppName;
        QImage targetAppIcon; // null: the module's symbol
        int cols = 8;
        int rows = 6;
        QList<TesselPreset> presets;
        QList<ScreenInfo> screens;
        // The binding on the owner's display index.
        std::function<int()> selectedScreenIndex;
        std::function<void(int)> setSelectedScreenIndex;
        bool hasAccessibility = true;
        std::function<void()> onGrantAccessibility;
        std::function<void(TesselDragMode)> onDragModeChange;
        std::function<void(const std::optional<TesselGridSelection>&)> onPreviewSelection; // required
        std::function<void(const TesselGridSelection&)> onCommitSelection;                 // required
        std::function<void(const std::optional<TesselFreeformSelection>&)> onPreviewFreeform;
        std::function<void(const TesselFreeformSelection&)> onCommitFreeform;
        // Stores the preset; `saved` runs once it is written.
        std::function<void(const TesselPreset&, std::function<void()> saved)> onSavePreset;
        std::function<void()> onCancel;                        // required

        // Initial view state.
        TesselDragMode dragMode = TesselDragMode::gridSnap;
        std::optional<TesselGridSelection> activeSelection;
        std::optional<TesselFreeformSelection> activeFreeform;
        // Texts and layout direction; never null, outlives the view.
        const LocalizationManager* localization = nullptr;
        // Where the drag mode goes when there is no drag-mode callback.
        PreferenceStore* preferences = nullptr;
        // How long "Saved Preset" stays after a save.
        int savedFeedbackMs = defaultSavedFeedbackMs;
    };

    explicit TesselOverlayView(Inputs inputs, QWidget* parent = nullptr);
    ~TesselOverlayView() override;

    // --- view state
    TesselDragMode dragMode() const { return dragMode_; }
    std::optional<TesselGridSelection> activeSelection() const;
    std::optional<TesselFreeformSelection> activeFreeform() const;
    const std::optional<QUuid>& hoveredPresetID() const { return hoveredPresetID_; }
    bool savedPresetFeedback() const { return savedPresetFeedback_; }
    QString selectionReadout() const;

    // --- parts, for the panel and for tests
    TesselInteractiveCanvas* canvas() const { return canvas_; }
    TesselModeSegmentedPill* modePill() const { return pill_; }
    QAbstractButton* displaySwitch() const;
    QAbstractButton* saveButton() const;
    QAbstractButton* grantButton() const;
    QString footerHint() const; // empty while the save button shows
    QString shownReadout() const;
    bool showsAccessibilityPill() const { return accessibilityPill_ != nullptr; }
    // The chips on screen, in list order; none without presets.
    QList<QAbstractButton*> presetChips() const;
    // The chip's trailing tag: its shortcut, else its position 1–9, else "".
    static QString chipTag(const TesselPreset& preset, int index);

    // --- actions (what the controls and keys do)
    void commitPreset(const TesselPreset& preset);
    void hoverPreset(const TesselPreset& preset);
    void leavePreset(const TesselPreset& preset);
    void switchDisplay();
    void saveCurrentRangeAsPreset();
    // Return: true when handled.
    bool commitActiveRange();
    // Digit keys 1–9: true when a preset was committed.
    bool commitPresetAtPosition(int position);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // The save button says "Saved Preset" for a moment.
    void showSavedFeedback();
    void build();
    static QSpacerItem* yieldingMargin();
    QWidget* buildHeader();
    QWidget* buildAccessibilityPill();
    QWidget* buildPresetStrip();
    QWidget* buildFooter();
    void refresh();
    void setDragMode(TesselDragMode mode);
    void clearPreviews();
    void refreshChipLooks();
    QString text(const char* key) const;

    Inputs inputs_;
    TesselDragMode dragMode_;
    std::optional<QUuid> hoveredPresetID_;
    bool savedPresetFeedback_ = false;

    TesselInteractiveCanvas* canvas_ = nullptr;
    TesselModeSegmentedPill* pill_ = nullptr;
    QuietLabel* readout_ = nullptr;
    QuietButton* displaySwitch_ = nullptr;
    QWidget* accessibilityPill_ = nullptr;
    QuietButton* grantButton_ = nullptr;
    QuietButton* saveButton_ = nullptr;
    QuietLabel* hint_ = nullptr;
    TesselPresetStrip* strip_ = nullptr;
};

} // namespace qm
