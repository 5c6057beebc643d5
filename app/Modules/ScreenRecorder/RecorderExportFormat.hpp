/*
 * Defines the two export formats, with a lower-case text and a display name for each, and turns
 * stored text back into a format.
 */
#pragma once

#include <QString>
#include <array>
#include <cstdint>

namespace qm {

enum class RecorderExportFormat : std::uint8_t {
    gif,
    mp4
};

// The order is also the segment order in the export view, whose refresh expects GIF at 0 and MP4
// at 1.
inline constexpr std::array<RecorderExportFormat, 2> allRecorderExportFormats{RecorderExportFormat::gif,
                                                                              RecorderExportFormat::mp4};

inline QString rawValue(RecorderExportFormat format)
{
    return format == RecorderExportFormat::mp4 ? QStringLiteral("mp4") : QStringLiteral("gif");
}

inline QString title(RecorderExportFormat format)
{
    return format == RecorderExportFormat::mp4 ? QStringLiteral("MP4") : QStringLiteral("GIF");
}

// Stored text: exactly "mp4" is MP4, anything else GIF.
inline RecorderExportFormat recorderExportFormatFromStored(const QString& text)
{
    return text == QLatin1String("mp4") ? RecorderExportFormat::mp4 : RecorderExportFormat::gif;
}

} // namespace qm
