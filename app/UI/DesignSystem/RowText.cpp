/*
 * Caps the text of a row at a unit limit.
 */
#include "app/UI/DesignSystem/RowText.hpp"

#include "core/Storage/TextLimits.hpp"

namespace qm::RowText {

QString shown(QStringView text, qsizetype length)
{
    if (text.size() <= length)
        return text.toString();
    // The ellipsis is added after the cut, so `length` does not count it.
    return text.first(TextLimits::cuttingLength(text, length)).toString() + QChar(0x2026);
}

} // namespace qm::RowText
