/*
 * Reads the history's first rows and the total count into one value for the store.
 */
#include "app/Modules/Clipboard/ClipboardSnapshot.hpp"

#include "core/Storage/ClipboardDB.hpp"

namespace qm {

ClipboardSnapshot ClipboardSnapshot::read(ClipboardDB& database, std::int64_t limit)
{
    auto rows = database.fetchAll(limit, 0, true);
    if (!rows.ok())
        return {};
    ClipboardSnapshot snapshot;
    snapshot.rows = std::move(rows).value();
    const auto total = database.count();
    // If counting fails, the snapshot passes for incomplete and the rows read stand as the count.
    snapshot.complete = total.ok() && total.value() <= snapshot.rows.size();
    snapshot.storedCount = total.ok() ? static_cast<qsizetype>(total.value()) : snapshot.rows.size();
    return snapshot;
}

} // namespace qm
