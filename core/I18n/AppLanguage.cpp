/*
 * Maps each language to its stored text and its own name through one table indexed by the enum's
 * numeric value, and finds a language from stored text by searching that table in order.
 */
#include "core/I18n/AppLanguage.hpp"

namespace qm {
namespace {

struct LanguageRow {
    const char16_t* raw;
    const char16_t* displayName;
};

// Rows must follow the declaration order of AppLanguage, since the index is cast to the enum and
// back. A row inserted in only one of the two would shift the text and name of every language
// after it.
constexpr std::array<LanguageRow, 21> kLanguages = {{
    {u"system", u"System"},       {u"en", u"English"},   {u"zh-Hant", u"繁體中文"}, {u"zh-Hans", u"简体中文"},
    {u"ja", u"日本語"},           {u"ko", u"한국어"},    {u"es", u"Español"},       {u"fr", u"Français"},
    {u"de", u"Deutsch"},          {u"pt", u"Português"}, {u"it", u"Italiano"},      {u"ru", u"Русский"},
    {u"ar", u"العربية"},          {u"hi", u"हिन्दी"},     {u"vi", u"Tiếng Việt"},    {u"th", u"ไทย"},
    {u"id", u"Bahasa Indonesia"}, {u"tr", u"Türkçe"},    {u"nl", u"Nederlands"},    {u"pl", u"Polski"},
    {u"sv", u"Svenska"},
}};

} // namespace

const std::array<AppLanguage, 20>& supportedLanguages()
{
    static const std::array<AppLanguage, 20> list = [] {
        std::array<AppLanguage, 20> out{};
        // Starts at index 1 because `system` is the first entry of allAppLanguages.
        for (size_t i = 0; i < 20; ++i)
            out[i] = allAppLanguages[i + 1];
        return out;
    }();
    return list;
}

QString rawValue(AppLanguage language) { return QString::fromUtf16(kLanguages[static_cast<size_t>(language)].raw); }

std::optional<AppLanguage> appLanguageFromRaw(QStringView text)
{
    for (size_t i = 0; i < kLanguages.size(); ++i) {
        if (text == QStringView(kLanguages[i].raw))
            return static_cast<AppLanguage>(i);
    }
    return std::nullopt;
}

QString displayName(AppLanguage language)
{
    return QString::fromUtf16(kLanguages[static_cast<size_t>(language)].displayName);
}

bool isRightToLeft(AppLanguage language) { return language == AppLanguage::ar; }

} // namespace qm
