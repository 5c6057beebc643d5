#pragma once

#include "app/Modules/MenuBarManager/MenuBarManagerModuleRuntime.hpp"

#include <QList>
#include <QWidget>

namespace qm {

class QuietButton;
class QuietLabel;
class QuietToggleRow;
class SymbolView;

// The tray-tidying settings page: the collapsed state with a button to toggle it, the
// automatic collapse and start-collapsed preferences, and a short guide that says which
// icons are hidden (and when this tray cannot hide any). It keeps no state: it follows
// the runtime live.
class MenuBarManagerSettingsView final : public QWidget {
    Q_OBJECT
public:
    MenuBarManagerSettingsView(MenuBarManagerModuleRuntime& runtime,
                               QList<MenuBarManagerModuleRuntime::AutoCollapseOption> options,
                               QWidget* parent = nullptr);

    // For tests: what the page shows.
    QString statusTitle() const;
    QString statusHint() const;
    QuietButton* toggleButton() const { return toggle_; }
    const QList<QuietButton*>& optionButtons() const { return optionButtons_; }
    QuietToggleRow* startCollapsedRow() const { return startCollapsedRow_; }
    QString guideText() const;
    bool showsUnsupportedNote() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildStatusCard();
    QWidget* buildBehaviourCard();
    QWidget* buildGuideCard();
    void refresh();
    QString shortcutText() const;

    MenuBarManagerModuleRuntime& runtime_;
    QList<MenuBarManagerModuleRuntime::AutoCollapseOption> options_;
    SymbolView* stateIcon_ = nullptr;
    QuietLabel* title_ = nullptr;
    QuietLabel* hint_ = nullptr;
    QuietButton* toggle_ = nullptr;
    QList<QuietButton*> optionButtons_;
    QuietToggleRow* startCollapsedRow_ = nullptr;
    QuietLabel* guide_ = nullptr;
    QuietLabel* unsupported_ = nullptr;
};

} // namespace qm
