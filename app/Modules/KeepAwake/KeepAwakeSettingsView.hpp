#pragma once

#include <QList>
#include <QWidget>

namespace qm {

class KeepAwakeModuleRuntime;
class KeepAwakePresetChip;
class LocalizationManager;
class QuietButton;
class QuietLabel;
class QuietToggleRow;
class SymbolView;

// The keep-awake settings page: whether it is on and for how long, a button that turns
// it on or off, the six presets as chips (a tap starts that preset), and the display
// switch. It keeps no state: it follows the runtime live.
class KeepAwakeSettingsView final : public QWidget {
    Q_OBJECT
public:
    KeepAwakeSettingsView(KeepAwakeModuleRuntime& runtime, LocalizationManager& localization,
                          QWidget* parent = nullptr);

    // For tests: what the page shows.
    QString titleText() const;
    QString detailText() const;
    QuietButton* toggleButton() const { return toggle_; }
    const QList<KeepAwakePresetChip*>& chips() const { return chips_; }
    QuietToggleRow* displayRow() const { return displayRow_; }

private:
    QWidget* buildStatusRow();
    QWidget* buildPresets();
    void refresh();

    KeepAwakeModuleRuntime& runtime_;
    LocalizationManager& localization_;
    SymbolView* stateIcon_ = nullptr;
    QuietLabel* title_ = nullptr;
    QuietLabel* detail_ = nullptr;
    QuietButton* toggle_ = nullptr;
    QList<KeepAwakePresetChip*> chips_;
    QuietToggleRow* displayRow_ = nullptr;
};

} // namespace qm
