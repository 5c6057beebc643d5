#include "app/Modules/KeepAwake/KeepAwakePreset.hpp"

namespace qm::KeepAwakePresets {

namespace {

struct Row {
    const char16_t* raw;
    const char16_t* title;
    const char16_t* fullLabel;
    std::int64_t seconds; // 0: indefinite
};

constexpr Row rows[] = {
    {u"min15", u"15m", u"15 Minutes", 900}, {u"min30", u"30m", u"30 Minutes", 1800},
    {u"hour1", u"1h", u"1 Hour", 3600},     {u"hour2", u"2h", u"2 Hours", 7200},
    {u"hour4", u"4h", u"4 Hours", 14400},   {u"indefinite", u"Indefinite", u"Indefinite", 0},
};

const Row& row(KeepAwakePreset preset) { return rows[static_cast<std::size_t>(preset)]; }

} // namespace

QString rawValue(KeepAwakePreset preset) { return QString::fromUtf16(row(preset).raw); }

std::optional<KeepAwakePreset> fromRawValue(QStringView raw)
{
    for (KeepAwakePreset preset : all)
        if (raw == QStringView(row(preset).raw))
            return preset;
    return std::nullopt;
}

QString title(KeepAwakePreset preset) { return QString::fromUtf16(row(preset).title); }

QString fullLabel(KeepAwakePreset preset) { return QString::fromUtf16(row(preset).fullLabel); }

std::optional<std::int64_t> durationSeconds(KeepAwakePreset preset)
{
    const std::int64_t seconds = row(preset).seconds;
    return seconds > 0 ? std::optional(seconds) : std::nullopt;
}

} // namespace qm::KeepAwakePresets
