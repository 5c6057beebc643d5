#pragma once

#include "app/Modules/QuickNotes/TextStats.hpp"

#include <QHash>
#include <QList>
#include <QString>
#include <cstdint>

namespace qm {

struct QuickNotePage;

// The word and character counts of the notes' pages, for every view that shows them: a
// page is counted whole the first time it is asked for, then again only where its text
// changed (an edit, an undo, the file changed on disk). What it keeps of a page's text is
// the store's own copy. Main thread only.
class PageCounts final {
public:
    // The counts of `page` as it is now.
    TextStats of(const QuickNotePage& page);
    // The pages changed: each one counted before is brought up to its text now, so no
    // older text of it is kept.
    void follow(const QList<QuickNotePage>& pages);

private:
    struct Counted {
        QString text;
        TextStats stats;
    };
    QHash<std::int64_t, Counted> counted_; // by dot
};

} // namespace qm
