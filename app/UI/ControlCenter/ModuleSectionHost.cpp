/*
 * Wraps one module's section widget and keeps its own visibility in step with the module's enabled
 * flag and the section's hidden state.
 */
#include "app/UI/ControlCenter/ModuleSectionHost.hpp"

#include <QEvent>
#include <QVBoxLayout>

namespace qm {

ModuleSectionHost::ModuleSectionHost(ModuleID moduleID, std::unique_ptr<QWidget> section, QWidget* parent)
    : QWidget(parent), moduleID_(moduleID), section_(section.release())
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    section_->setParent(this);
    layout->addWidget(section_);
    section_->installEventFilter(this);
    // enabled_ starts false, so the host stays hidden until setModuleEnabled(true).
    follow();
}

void ModuleSectionHost::setModuleEnabled(bool enabled)
{
    enabled_ = enabled;
    follow();
}

bool ModuleSectionHost::eventFilter(QObject* watched, QEvent* event)
{
    // These events also arrive when the section is shown or hidden inside a hidden host, which
    // lets the host reappear.
    if (watched == section_ && (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent))
        follow();
    return QWidget::eventFilter(watched, event);
}

void ModuleSectionHost::follow() { setVisible(showsSection()); }

} // namespace qm
