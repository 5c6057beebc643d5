#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

class QScrollArea;
class QVBoxLayout;

namespace qm {

class LocalizationManager;
class QuietButton;
class QuietCard;
class QuietLabel;
class RecorderSegmentedPicker;
class RecordingExportModel;
class SpinningIndicator;

// The 440 × 390 export sheet: metrics, the choices (or the exported file with copy and
// reveal), the error line, progress and the footer. It only reads the model and reports
// presses. It keeps its size in every state and language: where the parts between header
// and footer need more height (a failure under the four GIF rows, a font with tall lines)
// they scroll, the error line brought into sight, so no row is ever cut.
class RecordingExportView final : public QWidget {
    Q_OBJECT
public:
    struct Callbacks {
        std::function<void()> onExport;
        std::function<void(const QString&)> onCopyFile;
        std::function<void(const QString&)> onCopyPath;
        std::function<void(const QString&)> onShowInFolder;
        std::function<void()> onClose;
    };

    // `localization` gives the layout direction and the texts; it outlives the view.
    RecordingExportView(RecordingExportModel& model, Callbacks callbacks, const LocalizationManager& localization,
                        QWidget* parent = nullptr);

    // --- parts, for tests
    RecorderSegmentedPicker* formatPicker() const { return formatPicker_; }
    RecorderSegmentedPicker* fpsPicker() const { return fpsPicker_; }
    RecorderSegmentedPicker* scalePicker() const { return scalePicker_; }
    RecorderSegmentedPicker* qualityPicker() const { return qualityPicker_; }
    QWidget* frameRateRow() const { return fpsRow_; }
    QuietButton* exportButton() const { return exportButton_; }
    QuietButton* discardButton() const { return discardButton_; }
    QuietButton* doneButton() const { return doneButton_; }
    QuietButton* closeButton() const { return closeButton_; }
    QuietButton* showInFolderButton() const { return showInFolderButton_; }
    QuietLabel* outputSizeValue() const { return sizeValue_; }
    QuietLabel* errorLabel() const { return errorLabel_; }
    QuietLabel* progressLabel() const { return progressLabel_; }
    SpinningIndicator* progressIndicator() const { return spinner_; }
    QWidget* progressRow() const { return progress_; }
    QWidget* optionsCard() const { return options_; }
    QWidget* successCard() const { return success_; }
    QScrollArea* middleArea() const { return middle_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();

    QPointer<RecordingExportModel> model_;
    Callbacks callbacks_;
    const LocalizationManager& texts_;
    QScrollArea* middle_ = nullptr;
    bool errorShown_ = false;
    QuietLabel* sizeValue_ = nullptr;
    QWidget* options_ = nullptr;
    QWidget* fpsRow_ = nullptr;
    QWidget* fpsDivider_ = nullptr;
    RecorderSegmentedPicker* formatPicker_ = nullptr;
    RecorderSegmentedPicker* fpsPicker_ = nullptr;
    RecorderSegmentedPicker* scalePicker_ = nullptr;
    RecorderSegmentedPicker* qualityPicker_ = nullptr;
    QWidget* success_ = nullptr;
    QuietLabel* fileName_ = nullptr;
    QuietLabel* folder_ = nullptr;
    QWidget* errorRow_ = nullptr;
    QuietLabel* errorLabel_ = nullptr;
    QWidget* progress_ = nullptr;
    SpinningIndicator* spinner_ = nullptr;
    QuietLabel* progressLabel_ = nullptr;
    QuietButton* closeButton_ = nullptr;
    QuietButton* showInFolderButton_ = nullptr;
    QuietButton* discardButton_ = nullptr;
    QuietButton* exportButton_ = nullptr;
    QuietButton* doneButton_ = nullptr;
};

} // namespace qm
