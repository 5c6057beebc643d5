/*
 * Builds a module's header card and keeps its texts and switch in line with the catalogue, the
 * current language and the registry. A flip of the switch goes to the coordinator; the registry,
 * not the switch, then decides what is shown. Registry and language changes arrive at the same
 * refresh, so it has to be harmless to run at any time and more than once for one flip.
 */
#include "app/UI/Settings/ModuleHeaderBar.hpp"

#include "app/App/AppCoordinator.hpp"
#include "app/UI/DesignSystem/QuietAppearance.hpp"
#include "app/UI/DesignSystem/QuietLabel.hpp"
#include "app/UI/DesignSystem/QuietPalette.hpp"
#include "app/UI/DesignSystem/QuietSwitch.hpp"
#include "app/UI/DesignSystem/SymbolView.hpp"
#include "core/I18n/LocalizationManager.hpp"
#include "core/Modules/ModuleCatalog.hpp"
#include "core/Modules/ModuleRegistry.hpp"

#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace qm {

ModuleHeaderBar::ModuleHeaderBar(AppCoordinator& coordinator, ModuleID moduleID, QWidget* parent)
    : QuietCard(16, 14, parent)
    , coordinator_(coordinator)
    , moduleID_(moduleID)
    , icon_(new SymbolView(ModuleCatalog::descriptor(moduleID).sfSymbol, 18,
                           QuietAppearance::colorOf(&QuietPalette::accent), this))
    , title_(new QuietLabel({}, 16, QFont::DemiBold, &QuietAppearance::primary, this))
    , subtitle_(new QuietLabel({}, 12, QFont::Normal, &QuietAppearance::secondary, this))
    , switch_(new QuietSwitch(this))
{
    icon_->setTile(QSize(42, 42), 10, QuietAppearance::colorOf(&QuietPalette::accent, 0.14));
    subtitle_->setWordWrap(true, 2);

    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(3);
    texts->addWidget(title_);
    texts->addWidget(subtitle_);

    QHBoxLayout* row = horizontal(14);
    row->addWidget(icon_, 0, Qt::AlignVCenter);
    row->addLayout(texts, 1);
    row->addSpacing(8);
    row->addWidget(switch_, 0, Qt::AlignVCenter);

    // The switch has already moved when toggled arrives. If the coordinator leaves the module off,
    // the registry still answers false and refresh puts the switch back, even when no registry
    // signal is sent.
    connect(switch_, &QuietSwitch::toggled, this, [this](bool on) {
        coordinator_.setModuleEnabled(on, moduleID_);
        refresh(); // a module that cannot be enabled springs back
    });
    connect(&coordinator_.moduleRegistry(), &ModuleRegistry::enabledModulesChanged, this, &ModuleHeaderBar::refresh);
    connect(&coordinator_.localization(), &LocalizationManager::resolvedLanguageChanged, this,
            &ModuleHeaderBar::refresh);
    refresh();
}

QString ModuleHeaderBar::title() const { return title_->text(); }
QString ModuleHeaderBar::subtitle() const { return subtitle_->text(); }

void ModuleHeaderBar::refresh()
{
    const ModuleDescriptor& descriptor = ModuleCatalog::descriptor(moduleID_);
    const LocalizationManager& texts = coordinator_.localization();
    title_->setText(texts.string(descriptor.titleKey));
    subtitle_->setText(texts.string(descriptor.subtitleKey));
    // Held until the end of the function, this keeps setChecked from emitting toggled. Without it,
    // a switch sprung back from on to off would call setModuleEnabled(false) as though the user
    // had asked for it.
    const QSignalBlocker blocker(switch_);
    switch_->setChecked(coordinator_.moduleRegistry().isEnabled(moduleID_));
}

} // namespace qm
