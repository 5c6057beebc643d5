#pragma once

#include "core/I18n/LocalizationManager.hpp"
#include <QString>
#include <array>
#include <cstdint>
#include <optional>

namespace qm {

enum class RecorderQualityPreset : std::uint8_t {
    compact,
    balanced,
    high
};

inline constexpr std::array<RecorderQualityPreset, 3> allRecorderQualityPresets{
    RecorderQualityPreset::compact, RecorderQualityPreset::balanced, RecorderQualityPreset::high};

// How a GIF of one preset is made: palettegen and paletteuse options. Fewer colours and an
// ordered (Bayer) dither compress best; full error diffusion over 256 colours looks best
// and is largest.
struct GifPaletteSettings {
    int maxColors = 256;
    const char* statsMode = "full"; // palettegen stats_mode
    const char* dither = "bayer";   // paletteuse dither
    int bayerScale = 2;             // used by the Bayer dither only
};

struct RecorderQualityInfo {
    const char* rawValue;
    const char* title;   // text key
    int mp4BitsPerPixel; // per second
    GifPaletteSettings gif;
};

inline const RecorderQualityInfo& info(RecorderQualityPreset preset)
{
    static const std::array<RecorderQualityInfo, 3> table{{
        {"compact", "module.recorder.quality.compact", 3, {64, "diff", "bayer", 4}},
        {"balanced", "module.recorder.quality.balanced", 6, {128, "diff", "bayer", 2}},
        {"high", "module.recorder.quality.high", 11, {256, "full", "sierra2_4a", 0}},
    }};
    return table[static_cast<std::size_t>(preset)];
}

// The preset's name in the UI language.
inline QString title(RecorderQualityPreset preset, const LocalizationManager& texts)
{
    return texts.string(QString::fromLatin1(info(preset).title));
}

inline std::optional<RecorderQualityPreset> recorderQualityPresetFromRaw(const QString& raw)
{
    for (RecorderQualityPreset preset : allRecorderQualityPresets) {
        if (raw == QLatin1String(info(preset).rawValue)) {
            return preset;
        }
    }
    return std::nullopt;
}

} // namespace qm
