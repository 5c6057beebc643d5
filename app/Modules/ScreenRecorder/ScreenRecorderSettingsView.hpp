#pragma once

#include <QPointer>
#include <QWidget>

namespace qm {

class QuietButton;
class QuietLabel;
class QuietToggleRow;
class RecorderSegmentedPicker;
class ScreenRecorderModuleRuntime;
class SymbolView;

// The recorder's settings page: start or stop, the cursor switch, the default format and
// GIF frame rate, and the Screen Recording permission. Holds no state of its own.
class ScreenRecorderSettingsView final : public QWidget {
    Q_OBJECT
public:
    explicit ScreenRecorderSettingsView(ScreenRecorderModuleRuntime& runtime, QWidget* parent = nullptr);

    QuietButton* recordButton() const { return record_; }
    QuietToggleRow* cursorRow() const { return cursor_; }
    RecorderSegmentedPicker* formatPicker() const { return format_; }
    RecorderSegmentedPicker* fpsPicker() const { return fps_; }
    QuietButton* grantButton() const { return grant_; }

private:
    void refresh();
    void retitle();

    QPointer<ScreenRecorderModuleRuntime> runtime_;
    QuietLabel* title_ = nullptr;
    QuietLabel* subtitle_ = nullptr;
    QuietButton* record_ = nullptr;
    QuietToggleRow* cursor_ = nullptr;
    RecorderSegmentedPicker* format_ = nullptr;
    RecorderSegmentedPicker* fps_ = nullptr;
    SymbolView* permissionSymbol_ = nullptr;
    QuietLabel* permissionTitle_ = nullptr;
    QWidget* granted_ = nullptr;
    QuietLabel* grantedLabel_ = nullptr;
    QuietButton* grant_ = nullptr;
};

} // namespace qm
