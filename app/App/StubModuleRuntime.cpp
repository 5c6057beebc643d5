#include "app/App/StubModuleRuntime.hpp"

#include "app/App/AppCoordinator.hpp"
#include "app/App/SoftWarningToastManager.hpp"
#include "app/App/StubModuleSettingsView.hpp"
#include "core/Modules/ModuleCatalog.hpp"

namespace qm {

StubModuleRuntime::StubModuleRuntime(ModuleID id, AppCoordinator* coordinator)
    : moduleID_(id), coordinator_(coordinator)
{ }

void StubModuleRuntime::triggerPrimaryAction()
{
    if (!coordinator_)
        return;
    const ModuleDescriptor& entry = ModuleCatalog::descriptor(moduleID_);
    const QString title =
        coordinator_->localization().string(QStringLiteral("module.") + rawValue(moduleID_) + QStringLiteral(".title"));
    coordinator_->toastManager().showMessage(title, entry.sfSymbol, false, toastSeconds);
}

std::unique_ptr<QWidget> StubModuleRuntime::makeSettingsView()
{
    return std::make_unique<StubModuleSettingsView>(moduleID_, coordinator_.data());
}

QList<CommandPaletteItem> StubModuleRuntime::commandPaletteItems(const QString& query)
{
    const ModuleDescriptor& entry = ModuleCatalog::descriptor(moduleID_);
    const QString id = rawValue(moduleID_);
    const QString title = coordinator_ ? coordinator_->localization().string(entry.titleKey) : id;
    const QString subtitle = coordinator_ ? coordinator_->localization().string(entry.subtitleKey) : QString();

    const QString needle = query.trimmed().toLower();
    if (!needle.isEmpty() && !(title + u' ' + subtitle + u' ' + id).toLower().contains(needle))
        return {};

    QPointer<StubModuleRuntime> self(this);
    return {CommandPaletteItem{
        .id = QStringLiteral("module.action.") + id,
        .title = title,
        .subtitle = subtitle,
        .sfSymbol = entry.sfSymbol,
        .moduleID = moduleID_,
        .badge = entry.defaultShortcutDisplay,
        .keywords = {id, rawValue(entry.category)},
        .action =
            [self] {
                if (self)
                    self->triggerPrimaryAction();
            },
    }};
}

} // namespace qm
