#include "app/Modules/AltTab/AltTabUseOrder.hpp"

#include <algorithm>

namespace qm {

void AltTabUseOrder::noteUse(WindowID window)
{
    if (window == 0)
        return;
    used_.removeOne(window);
    used_.prepend(window);
}

void AltTabUseOrder::sort(AltTabWindowList& windows) const
{
    const auto rank = [this](const std::shared_ptr<AltTabWindowEntry>& entry) {
        const qsizetype at = used_.indexOf(entry->windowID());
        return at < 0 ? used_.size() : at;
    };
    std::stable_sort(windows.begin(), windows.end(),
                     [&](const auto& a, const auto& b) { return rank(a) < rank(b); });
}

void AltTabUseOrder::keepOnly(const QList<WindowID>& existing)
{
    used_.removeIf([&existing](WindowID window) { return !existing.contains(window); });
}

} // namespace qm
