#pragma once

#include "core/Storage/ClipboardItem.hpp"

#include <QList>
#include <cstdint>

namespace qm {

class ClipboardDB;

// The history as read beside the UI thread: the newest rows up to the limit, pinned first,
// how many rows there are in all, and the last of the store's edits written before the read.
struct ClipboardSnapshot {
    QList<ClipboardItem> rows;
    // Whether `rows` holds every row.
    bool complete = true;
    qsizetype storedCount = 0;
    std::uint64_t serial = 0;

    // The snapshot as the database gives it (an unreadable history gives no rows); any thread.
    static ClipboardSnapshot read(ClipboardDB& database, std::int64_t limit);
};

} // namespace qm
