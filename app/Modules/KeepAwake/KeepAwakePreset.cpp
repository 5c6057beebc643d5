#include "app/Modules/KeepAwake/KeepAwakePreset.hpp"

#include "core/I18n/LocalizationManager.hpp"

namespace qm::KeepAwakePresets {

namespace {

struct Row {
    const char16_t* raw;  // also names its texts: "module.keepawake.preset.<raw>.short"
    std::int64_t seconds; // 0: indefinite
};

constexpr Row rows[] = {
    {u"min15", 900}, {u"min30", 1800}, {u"hour1", 3600}, {u"hour2", 7200}, {u"hour4", 14400}, {u"indefinite", 0},
};

QString text(KeepAwakePreset preset, QStringView form, const LocalizationManager& texts)
{
    return texts.string(QStringLiteral("module.keepawake.preset.") + rawValue(preset) + u'.' + form.toString());
}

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

QString title(KeepAwakePreset preset, const LocalizationManager& texts) { return text(preset, u"short", texts); }

QString fullLabel(KeepAwakePreset preset, const LocalizationManager& texts) { return text(preset, u"full", texts); }

QString activationSentence(KeepAwakePreset preset, const LocalizationManager& texts)
{
    return text(preset, u"activate", texts);
}

std::optional<std::int64_t> durationSeconds(KeepAwakePreset preset)
{
    const std::int64_t seconds = row(preset).seconds;
    return seconds > 0 ? std::optional(seconds) : std::nullopt;
}

} // namespace qm::KeepAwakePresets
