#include "core/Engines/ByteCountText.hpp"

#include <array>

namespace qm::ByteCountText {

QString fileSize(std::int64_t bytes)
{
    if (bytes < 1000) {
        const std::int64_t n = bytes < 0 ? 0 : bytes;
        return QString::number(n) + (n == 1 ? QStringLiteral(" byte") : QStringLiteral(" bytes"));
    }
    static constexpr std::array<const char*, 6> units = {"kB", "MB", "GB", "TB", "PB", "EB"};
    const auto value = static_cast<unsigned __int128>(bytes);
    unsigned __int128 divisor = 1000;
    std::size_t unit = 0;
    for (;;) {
        // Tenths of the unit, rounded half up (sizes are never negative here).
        const unsigned __int128 tenths = (value * 20 + divisor) / (divisor * 2);
        if (tenths < 10000 || unit + 1 == units.size()) {
            const auto whole = static_cast<std::uint64_t>(tenths / 10);
            const auto fraction = static_cast<unsigned>(tenths % 10);
            return QStringLiteral("%1.%2 %3").arg(whole).arg(fraction).arg(QLatin1String(units[unit]));
        }
        divisor *= 1000;
        ++unit;
    }
}

} // namespace qm::ByteCountText
