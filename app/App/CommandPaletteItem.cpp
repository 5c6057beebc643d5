#include "app/App/CommandPaletteItem.hpp"

#include "core/Storage/TextLimits.hpp"

namespace qm {

QString CommandPaletteItem::shown(QStringView text)
{
    if (text.size() <= shownLength)
        return text.toString();
    return text.first(TextLimits::cuttingLength(text, shownLength)).toString() + QChar(0x2026);
}

} // namespace qm
