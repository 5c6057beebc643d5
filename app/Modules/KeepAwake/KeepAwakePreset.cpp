/*
 * Holds the fixed data of each preset in one table: the text it is stored as, the keys of its
 * three texts and its length in seconds. The functions look up a preset's row by its enum value
 * and either translate a key or convert a field. Only fromRawValue() goes the other way, from
 * stored text to preset.
 */
#include "app/Modules/KeepAwake/KeepAwakePreset.hpp"

#include "core/I18n/LocalizationManager.hpp"

namespace qm::KeepAwakePresets {

namespace {

// Text keys.
struct Row {
    const char16_t* raw;
    const char16_t* title;
    const char16_t* fullLabel;
    const char16_t* paletteSubtitle;
    std::int64_t seconds; // 0: indefinite
};

// The rows must stand in the order of the enum, as row() uses its value as the index. The first
// column is what the settings store: renaming one makes an already stored value unknown.
constexpr Row rows[] = {
    {u"min15", u"module.keepawake.preset.min15.chip", u"module.keepawake.preset.min15.label",
     u"module.keepawake.preset.min15.palette_subtitle", 900},
    {u"min30", u"module.keepawake.preset.min30.chip", u"module.keepawake.preset.min30.label",
     u"module.keepawake.preset.min30.palette_subtitle", 1800},
    {u"hour1", u"module.keepawake.preset.hour1.chip", u"module.keepawake.preset.hour1.label",
     u"module.keepawake.preset.hour1.palette_subtitle", 3600},
    {u"hour2", u"module.keepawake.preset.hour2.chip", u"module.keepawake.preset.hour2.label",
     u"module.keepawake.preset.hour2.palette_subtitle", 7200},
    {u"hour4", u"module.keepawake.preset.hour4.chip", u"module.keepawake.preset.hour4.label",
     u"module.keepawake.preset.hour4.palette_subtitle", 14400},
    {u"indefinite", u"module.keepawake.indefinite", u"module.keepawake.indefinite",
     u"module.keepawake.preset.indefinite.palette_subtitle", 0},
};

const Row& row(KeepAwakePreset preset) { return rows[static_cast<std::size_t>(preset)]; }

} // namespace

QString rawValue(KeepAwakePreset preset) { return QString::fromUtf16(row(preset).raw); }

std::optional<KeepAwakePreset> fromRawValue(QStringView raw)
{
    // Compared exactly, including case: "hour2" is found, "Hour2" is not.
    for (KeepAwakePreset preset : all)
        if (raw == QStringView(row(preset).raw))
            return preset;
    return std::nullopt;
}

QString title(KeepAwakePreset preset, const LocalizationManager& texts)
{
    return texts.string(QString::fromUtf16(row(preset).title));
}

QString fullLabel(KeepAwakePreset preset, const LocalizationManager& texts)
{
    return texts.string(QString::fromUtf16(row(preset).fullLabel));
}

QString paletteSubtitle(KeepAwakePreset preset, const LocalizationManager& texts)
{
    return texts.string(QString::fromUtf16(row(preset).paletteSubtitle));
}

std::optional<std::int64_t> durationSeconds(KeepAwakePreset preset)
{
    const std::int64_t seconds = row(preset).seconds;
    // The table's 0 becomes no value, so callers cannot take indefinite for a countdown that is
    // already over.
    return seconds > 0 ? std::optional(seconds) : std::nullopt;
}

} // namespace qm::KeepAwakePresets
