#include "app/Modules/AltTab/AltTabUseOrder.hpp"

#include <QHash>
#include <QSet>
#include <algorithm>

namespace qm {

void AltTabUseOrder::noteUse(WindowID window)
{
    if (window == 0)
        return;
    used_.removeOne(window);
    used_.prepend(window);
}

void AltTabUseOrder::sort(QList<WindowID>& windows) const
{
    // Each window's place looked up, not searched for at each comparison: a thousand
    // windows used would take a thousand steps a comparison.
    QHash<WindowID, qsizetype> places;
    places.reserve(used_.size());
    for (qsizetype i = 0; i < used_.size(); ++i) {
        places.insert(used_[i], i);
    }
    const auto rank = [&](WindowID window) { return places.value(window, used_.size()); };
    std::stable_sort(windows.begin(), windows.end(), [&](WindowID a, WindowID b) { return rank(a) < rank(b); });
}

void AltTabUseOrder::keepOnly(const QList<WindowID>& existing)
{
    const QSet<WindowID> kept(existing.cbegin(), existing.cend());
    used_.removeIf([&kept](WindowID window) { return !kept.contains(window); });
}

} // namespace qm
