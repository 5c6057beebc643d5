#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <optional>

namespace qm {

// The UI language choice: follow the system, or one of twenty languages.
enum class AppLanguage : std::uint8_t {
    system,
    en,
    zhHant,
    zhHans,
    ja,
    ko,
    es,
    fr,
    de,
    pt,
    it,
    ru,
    ar,
    hi,
    vi,
    th,
    id,
    tr,
    nl,
    pl,
    sv,
};

inline constexpr std::array<AppLanguage, 21> allAppLanguages = {
    AppLanguage::system, AppLanguage::en, AppLanguage::zhHant, AppLanguage::zhHans, AppLanguage::ja, AppLanguage::ko,
    AppLanguage::es,     AppLanguage::fr, AppLanguage::de,     AppLanguage::pt,     AppLanguage::it, AppLanguage::ru,
    AppLanguage::ar,     AppLanguage::hi, AppLanguage::vi,     AppLanguage::th,     AppLanguage::id, AppLanguage::tr,
    AppLanguage::nl,     AppLanguage::pl, AppLanguage::sv,
};

// Every case but `system`, in declaration order.
const std::array<AppLanguage, 20>& supportedLanguages();

// The text stored in the settings file; it is also the language's identity.
QString rawValue(AppLanguage language);
// Exact, case-sensitive match: "zh-hant", "EN" or "zh_Hans" give nothing.
std::optional<AppLanguage> appLanguageFromRaw(QStringView text);
// The language's own name ("Deutsch"); "System" stays English.
QString displayName(AppLanguage language);
inline QString nativeDisplayName(AppLanguage language) { return displayName(language); }
bool isRightToLeft(AppLanguage language);
inline bool isRTL(AppLanguage language) { return isRightToLeft(language); }

} // namespace qm
