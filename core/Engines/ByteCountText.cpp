/*
 * Turns a byte count into a localised size by trying each decimal unit in turn until the rounded
 * figure has at most three digits before the decimal mark.
 */
#include "core/Engines/ByteCountText.hpp"

#include "core/I18n/LocalizationManager.hpp"

#include <array>

namespace qm::ByteCountText {

QString fileSize(std::int64_t bytes, const LocalizationManager& texts)
{
    if (bytes < 1000)
        return texts.plural(QStringLiteral("ui.file_size.bytes"), bytes < 0 ? 0 : bytes);
    // The texts of the units ("{value} kB", "{value} Mo").
    static constexpr std::array<const char*, 6> units = {
        "ui.file_size.kilobytes", "ui.file_size.megabytes", "ui.file_size.gigabytes",
        "ui.file_size.terabytes", "ui.file_size.petabytes", "ui.file_size.exabytes",
    };
    // 128 bits are needed because value * 20 overflows 64 bits for sizes near the top of the
    // range.
    const auto value = static_cast<unsigned __int128>(bytes);
    unsigned __int128 divisor = 1000;
    std::size_t unit = 0;
    for (;;) {
        // Tenths of the unit, rounded half up (sizes are never negative here).
        const unsigned __int128 tenths = (value * 20 + divisor) / (divisor * 2);
        // Testing the rounded figure carries 999950 bytes over: its tenths come to 10000, so the
        // next unit gives 1.0 MB, while 999949 stays at 999.9 kB.
        if (tenths < 10000 || unit + 1 == units.size()) {
            const auto whole = static_cast<std::uint64_t>(tenths / 10);
            const auto fraction = static_cast<unsigned>(tenths % 10);
            const QString value = QString::number(whole) + texts.decimalSeparator() + QString::number(fraction);
            return texts.string(QLatin1String(units[unit]), {{QStringLiteral("value"), value}});
        }
        divisor *= 1000;
        ++unit;
    }
}

} // namespace qm::ByteCountText
