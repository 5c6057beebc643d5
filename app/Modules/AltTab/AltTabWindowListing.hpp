#pragma once

#include "app/Modules/AltTab/AltTabWindowEntry.hpp"

#include <QList>

namespace qm {

class AltTabWindowEnumerator;

// One listing of the windows in an order fixed up front, described a part at a time: the
// first ones at once for what shows first, the rest afterwards, so that a thousand
// windows never hold the UI thread for long, and the palette describes only as many as it
// offers. Main thread only.
class AltTabWindowListing {
public:
    // Windows are described at least this many at a time: a round of requests costs about
    // what one window's do.
    static constexpr qsizetype minimumPart = 32;

    // `enumerator` must outlive the listing; `order` holds each window once.
    AltTabWindowListing(const AltTabWindowEnumerator& enumerator, QList<WindowID> order, bool includeMinimized);

    // The next windows worth switching to, in the order: windows are described until
    // `wanted` of them are kept or none are left.
    AltTabWindowList next(qsizetype wanted);
    bool isDone() const { return described_ >= order_.size(); }

private:
    const AltTabWindowEnumerator* enumerator_;
    QList<WindowID> order_;
    qsizetype described_ = 0;
    bool includeMinimized_;
};

} // namespace qm
