/*
 * Serves a module using only its catalog entry and localized texts. The primary action puts the
 * module's title in the toast, and both the palette row and the settings page end in that same
 * action. Texts are looked up at each call, so a new language shows the next time.
 */
#include "app/App/StubModuleRuntime.hpp"

#include "app/App/ModuleContext.hpp"
#include "app/App/SoftWarningToastManager.hpp"
#include "app/App/StubModuleSettingsView.hpp"
#include "core/I18n/LocalizationManager.hpp"
#include "core/Modules/ModuleCatalog.hpp"

namespace qm {

StubModuleRuntime::StubModuleRuntime(ModuleID id, ModuleContext& context) : moduleID_(id), context_(context) { }

void StubModuleRuntime::triggerPrimaryAction()
{
    const ModuleDescriptor& entry = ModuleCatalog::descriptor(moduleID_);
    // The key is spelt from the raw id, "module." + id + ".title", while the palette row below
    // takes its title key from the catalog.
    const QString title =
        context_.localization().string(QStringLiteral("module.") + rawValue(moduleID_) + QStringLiteral(".title"));
    context_.toastManager().showMessage(title, entry.sfSymbol, false, toastSeconds);
}

std::unique_ptr<QWidget> StubModuleRuntime::makeSettingsView()
{
    return std::make_unique<StubModuleSettingsView>(*this, context_.localization());
}

QList<CommandPaletteItem> StubModuleRuntime::commandPaletteItems(const QString& query)
{
    const ModuleDescriptor& entry = ModuleCatalog::descriptor(moduleID_);
    const QString id = rawValue(moduleID_);
    const QString title = context_.localization().string(entry.titleKey);
    const QString subtitle = context_.localization().string(entry.subtitleKey);

    const QString needle = query.trimmed().toLower();
    // The query must occur as one run of text, not word by word: with the title "Quick Note", "k
    // no" matches and "note quick" does not. An empty or blank query keeps the row.
    if (!needle.isEmpty() && !(title + u' ' + subtitle + u' ' + id).toLower().contains(needle))
        return {};

    // The palette may hold the row longer than this runtime lives; the pointer then turns null and
    // the action does nothing.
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
