/*
 * Walks a fixed window order in parts, passing each to the enumerator and remembering how far it
 * got.
 */
#include "app/Modules/AltTab/AltTabWindowListing.hpp"

#include "app/Modules/AltTab/AltTabWindowEnumerator.hpp"

#include <algorithm>

namespace qm {

AltTabWindowListing::AltTabWindowListing(const AltTabWindowEnumerator& enumerator, QList<WindowID> order,
                                         bool includeMinimized)
    : enumerator_(&enumerator), order_(std::move(order)), includeMinimized_(includeMinimized)
{ }

AltTabWindowList AltTabWindowListing::next(qsizetype wanted)
{
    AltTabWindowList kept;
    while (kept.size() < wanted && !isDone()) {
        // May return more than wanted: for 10 wanted, 32 are described and all that pass are kept.
        // If 4 pass, another 32 follow.
        const qsizetype part = std::max(wanted - kept.size(), minimumPart);
        const QList<WindowID> windows = order_.mid(described_, part);
        described_ += windows.size();
        kept << enumerator_->describe(windows, includeMinimized_);
    }
    return kept;
}

} // namespace qm
