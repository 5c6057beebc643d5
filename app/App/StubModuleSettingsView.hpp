#pragma once

#include "core/Modules/ModuleID.hpp"

#include <QPointer>
#include <QWidget>

class QLabel;
class QAbstractButton;

namespace qm {

class LocalizationManager;
class ModuleRuntimeProtocol;

// The settings page of a module that has no runtime of its own: its symbol, name and
// description on a card, and a button that runs its main action.
class StubModuleSettingsView final : public QWidget {
    Q_OBJECT

public:
    // `runtime` is the module's (the Run button triggers it) and may go before the page.
    StubModuleSettingsView(ModuleRuntimeProtocol& runtime, LocalizationManager& texts, QWidget* parent = nullptr);

    ModuleID moduleID() const { return moduleID_; }
    QAbstractButton* runButton() const { return runButton_; }

private:
    void retranslate();

    const ModuleID moduleID_;
    QPointer<ModuleRuntimeProtocol> runtime_;
    LocalizationManager& texts_;
    QLabel* title_ = nullptr;
    QLabel* subtitle_ = nullptr;
    QAbstractButton* runButton_ = nullptr;
};

} // namespace qm
