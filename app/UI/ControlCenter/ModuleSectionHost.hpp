#pragma once

#include "core/Modules/ModuleID.hpp"

#include <QWidget>
#include <memory>

namespace qm {

// Holds one module's own control-centre section. Shown while the module is enabled and
// the section itself wants to show (a section hides itself while it has nothing to show).
class ModuleSectionHost final : public QWidget {
    Q_OBJECT

public:
    ModuleSectionHost(ModuleID moduleID, std::unique_ptr<QWidget> section, QWidget* parent = nullptr);

    ModuleID moduleID() const { return moduleID_; }
    QWidget* section() const { return section_; }
    void setModuleEnabled(bool enabled);
    // Enabled, and the section shows something.
    bool showsSection() const { return enabled_ && !section_->isHidden(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void follow();

    const ModuleID moduleID_;
    QWidget* section_;
    bool enabled_ = false;
};

} // namespace qm
