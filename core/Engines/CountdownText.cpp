/*
 * Splits a count of seconds into clock fields, with the hours unpadded and unbounded: 3599 gives
 * 59:59, 3600 gives 1:00:00 and 360000 gives 100:00:00.
 */
#include "core/Engines/CountdownText.hpp"

#include <algorithm>

namespace qm::CountdownText {

QString format(std::int64_t seconds)
{
    seconds = std::max<std::int64_t>(0, seconds);
    const auto minutes = static_cast<long long>((seconds % 3600) / 60);
    const auto rest = static_cast<long long>(seconds % 60);
    if (seconds < 3600)
        return QString::asprintf("%02lld:%02lld", minutes, rest);
    return QString::asprintf("%lld:%02lld:%02lld", static_cast<long long>(seconds / 3600), minutes, rest);
}

} // namespace qm::CountdownText
