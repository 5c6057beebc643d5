/*
 * Builds a catalogue entry and fills in whichever text keys the caller left empty from the
 * module's raw value.
 */
#include "core/Modules/ModuleDescriptor.hpp"

namespace qm {

ModuleDescriptor ModuleDescriptor::make(ModuleID id, ModuleCategory category, QString sfSymbol,
                                        QString defaultShortcutDisplay, ModuleTile tile, QString titleKey,
                                        QString subtitleKey)
{
    const QString prefix = QStringLiteral("module.") + rawValue(id);
    // With ModuleID::alttab an empty title key becomes "module.alttab.title"; a key that was
    // passed in is kept.
    if (titleKey.isEmpty())
        titleKey = prefix + QStringLiteral(".title");
    if (subtitleKey.isEmpty())
        subtitleKey = prefix + QStringLiteral(".subtitle");
    return {id,
            category,
            std::move(sfSymbol),
            std::move(defaultShortcutDisplay),
            std::move(titleKey),
            std::move(subtitleKey),
            std::move(tile)};
}

} // namespace qm
