#pragma once

#include "app/UI/DesignSystem/QuietCard.hpp"
#include "core/Modules/ModuleID.hpp"

namespace qm {

class AppCoordinator;
class QuietLabel;
class QuietSwitch;
class SymbolView;

// The header card of a module's settings page: the module's symbol on a tinted tile, its
// title and subtitle, and its on/off switch, which follows the registry both ways.
class ModuleHeaderBar final : public QuietCard {
    Q_OBJECT

public:
    ModuleHeaderBar(AppCoordinator& coordinator, ModuleID moduleID, QWidget* parent = nullptr);

    ModuleID moduleID() const { return moduleID_; }
    QuietSwitch* enabledSwitch() const { return switch_; }
    QString title() const;
    QString subtitle() const;

private:
    void refresh();

    AppCoordinator& coordinator_;
    const ModuleID moduleID_;
    SymbolView* icon_;
    QuietLabel* title_;
    QuietLabel* subtitle_;
    QuietSwitch* switch_;
};

} // namespace qm
