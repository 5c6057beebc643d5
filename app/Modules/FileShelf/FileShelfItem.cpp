#include "app/Modules/FileShelf/FileShelfItem.hpp"

#include "core/Engines/ByteCountText.hpp"

namespace qm {

QString FileShelfItem::formattedSize() const { return ByteCountText::fileSize(byteSize); }

} // namespace qm
