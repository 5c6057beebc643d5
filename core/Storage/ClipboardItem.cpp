/*
 * Hashes a clipboard entry over every field that its defaulted equality compares. Each step's
 * result seeds the next, so a field added to the struct belongs in this chain too.
 */
#include "core/Storage/ClipboardItem.hpp"

#include <QHashFunctions>

namespace qm {
namespace {

size_t hashOptional(const std::optional<QString>& value, size_t seed)
{
    // Hashing -1 for an absent string keeps it apart from an empty one.
    return value ? ::qHash(*value, seed) : ::qHash(-1, seed);
}

} // namespace

size_t qHash(const ClipboardItem& item, size_t seed) noexcept
{
    size_t h =
        ::qHashMulti(seed, item.id, static_cast<int>(item.kind), item.createdAt, item.isPinned, item.contentHash);
    h = qHash(item.fileURLs, h);
    for (const auto* field : {&item.textContent, &item.imagePath, &item.colorHex, &item.sourceAppBundleID})
        h = hashOptional(*field, h);
    return h;
}

} // namespace qm
