/*
 * Caches each requested page's counts with the text they belong to, keyed by dot. follow()
 * refreshes only pages already cached and counts no new ones.
 */
#include "app/Modules/QuickNotes/PageCounts.hpp"

#include "core/Storage/QuickNotePage.hpp"

namespace qm {

TextStats PageCounts::of(const QuickNotePage& page)
{
    const auto found = counted_.find(page.dotIndex);
    if (found == counted_.end())
        return counted_.insert(page.dotIndex, {page.content, TextStats::compute(page.content)})->stats;
    Counted& counted = *found;
    // afterEdit needs the old text and its counts, so this runs before the text is replaced.
    if (counted.text != page.content)
        counted.stats = TextStats::afterEdit(counted.stats, counted.text, page.content);
    counted.text = page.content; // the store's copy, also of an equal text read again
    return counted.stats;
}

void PageCounts::follow(const QList<QuickNotePage>& pages)
{
    for (const QuickNotePage& page : pages)
        if (counted_.contains(page.dotIndex))
            (void)of(page);
}

} // namespace qm
