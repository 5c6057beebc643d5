#pragma once

#include <QString>
#include <QStringView>
#include <array>
#include <cstdint>
#include <optional>

namespace qm {

class LocalizationManager;

// The six keep-awake durations: five timed ones and indefinite. Stored by raw value.
enum class KeepAwakePreset : std::uint8_t {
    min15,
    min30,
    hour1,
    hour2,
    hour4,
    indefinite
};

namespace KeepAwakePresets {

inline constexpr std::array<KeepAwakePreset, 6> all = {KeepAwakePreset::min15, KeepAwakePreset::min30,
                                                       KeepAwakePreset::hour1, KeepAwakePreset::hour2,
                                                       KeepAwakePreset::hour4, KeepAwakePreset::indefinite};

QString rawValue(KeepAwakePreset preset);
// Exactly the six raw values; any other text is no preset.
std::optional<KeepAwakePreset> fromRawValue(QStringView raw);
// The chips' short label ("15m", "Indefinite").
QString title(KeepAwakePreset preset, const LocalizationManager& texts);
// Toasts and palette rows ("15 Minutes").
QString fullLabel(KeepAwakePreset preset, const LocalizationManager& texts);
// The palette row's subtitle ("Activate sleep prevention for 15 minutes").
QString paletteSubtitle(KeepAwakePreset preset, const LocalizationManager& texts);
// None for indefinite.
std::optional<std::int64_t> durationSeconds(KeepAwakePreset preset);

} // namespace KeepAwakePresets
} // namespace qm
