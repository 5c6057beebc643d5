#pragma once

#include "app/Modules/AltTab/AltTabWindowEntry.hpp"

#include <QList>

namespace qm {

// The windows in the order the user last went to them, most recent first: switched to
// here, made active otherwise, or clicked. A window that takes no focus is still the one the
// user went to, and a window manager need not raise one that has the focus already, so
// the stacking order alone does not tell.
class AltTabUseOrder {
public:
    void noteUse(WindowID window);
    // The windows used, in that order, then the others as they were.
    void sort(QList<WindowID>& windows) const;
    // Forgets every window not among `existing`.
    void keepOnly(const QList<WindowID>& existing);

    const QList<WindowID>& windows() const { return used_; }

private:
    QList<WindowID> used_;
};

} // namespace qm
