/*
 * Turns an item's optional byte count into display text in the given localization.
 */
#include "app/Modules/FileShelf/FileShelfItem.hpp"

#include "core/Engines/ByteCountText.hpp"

namespace qm {

QString FileShelfItem::formattedSize(const LocalizationManager& texts) const
{
    return byteSize ? ByteCountText::fileSize(*byteSize, texts) : QString();
}

} // namespace qm
