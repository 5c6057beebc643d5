/*
 * Cuts titles and subtitles through `RowText` to the one length rows share, and lowers a module's
 * localized title for use as a keyword.
 */
#include "app/App/CommandPaletteItem.hpp"

#include "app/UI/DesignSystem/RowText.hpp"
#include "core/I18n/LocalizationManager.hpp"
#include "core/Modules/ModuleCatalog.hpp"

namespace qm {

QString CommandPaletteItem::shown(QStringView text) { return RowText::shown(text, shownLength); }

QString CommandPaletteItem::moduleKeyword(const LocalizationManager& texts, ModuleID module)
{
    return texts.string(ModuleCatalog::descriptor(module).titleKey).toLower();
}

} // namespace qm
