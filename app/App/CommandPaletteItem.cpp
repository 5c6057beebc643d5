#include "app/App/CommandPaletteItem.hpp"

#include "app/UI/DesignSystem/RowText.hpp"

namespace qm {

QString CommandPaletteItem::shown(QStringView text) { return RowText::shown(text, shownLength); }

} // namespace qm
