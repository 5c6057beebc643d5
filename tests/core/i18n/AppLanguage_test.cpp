/*
 * Pins down the language list: the order of allAppLanguages, the raw text and own name of each
 * entry, and the way back from raw text to language. The remaining tests check what is derived
 * from that list: the supported languages, which drop the system entry, and the writing direction.
 * A language added to the enum needs a row in the first test and a new count in the third.
 */
#include "I18nTestPrinters.hpp"
#include "core/I18n/AppLanguage.hpp"

#include <gtest/gtest.h>

using namespace qm;

TEST(AppLanguage, RawValuesAndNamesInDeclarationOrder)
{
    struct Row {
        AppLanguage language;
        const char16_t* raw;
        const char16_t* name;
    };
    const Row rows[] = {
        {AppLanguage::system, u"system", u"System"},
        {AppLanguage::en, u"en", u"English"},
        {AppLanguage::zhHant, u"zh-Hant", u"繁體中文"},
        {AppLanguage::zhHans, u"zh-Hans", u"简体中文"},
        {AppLanguage::ja, u"ja", u"日本語"},
        {AppLanguage::ko, u"ko", u"한국어"},
        {AppLanguage::es, u"es", u"Español"},
        {AppLanguage::fr, u"fr", u"Français"},
        {AppLanguage::de, u"de", u"Deutsch"},
        {AppLanguage::pt, u"pt", u"Português"},
        {AppLanguage::it, u"it", u"Italiano"},
        {AppLanguage::ru, u"ru", u"Русский"},
        {AppLanguage::ar, u"ar", u"العربية"},
        {AppLanguage::hi, u"hi", u"हिन्दी"},
        {AppLanguage::vi, u"vi", u"Tiếng Việt"},
        {AppLanguage::th, u"th", u"ไทย"},
        {AppLanguage::id, u"id", u"Bahasa Indonesia"},
        {AppLanguage::tr, u"tr", u"Türkçe"},
        {AppLanguage::nl, u"nl", u"Nederlands"},
        {AppLanguage::pl, u"pl", u"Polski"},
        {AppLanguage::sv, u"sv", u"Svenska"},
    };
    // Stops the test when the counts differ, since the loop uses the row number as an index into
    // allAppLanguages.
    ASSERT_EQ(std::size(rows), allAppLanguages.size());
    for (size_t i = 0; i < std::size(rows); ++i) {
        const Row& row = rows[i];
        SCOPED_TRACE(QString::fromUtf16(row.raw).toStdString());
        EXPECT_EQ(allAppLanguages[i], row.language);
        EXPECT_EQ(rawValue(row.language), QString::fromUtf16(row.raw));
        EXPECT_EQ(displayName(row.language), QString::fromUtf16(row.name));
        EXPECT_EQ(nativeDisplayName(row.language), displayName(row.language));
        // The round trip shows that no two languages share a raw value.
        EXPECT_EQ(appLanguageFromRaw(rawValue(row.language)), row.language);
    }
}

TEST(AppLanguage, FromRawIsExact)
{
    EXPECT_EQ(appLanguageFromRaw(u"zh-Hant"), AppLanguage::zhHant);
    // Near misses that must give no value rather than a closest match: other case, a region, an
    // underscore, a leading space, the empty text, and the display name in place of the raw value.
    for (const char16_t* text : {u"zh-hant", u"EN", u"zh-TW", u"zh_Hans", u"en-US", u" en", u"", u"System"})
        EXPECT_FALSE(appLanguageFromRaw(text).has_value()) << QString::fromUtf16(text).toStdString();
}

TEST(AppLanguage, SupportedLanguagesLeaveOutSystem)
{
    // The 21 languages less system leave 20, each one place earlier than in the full list: nl is
    // at 18 there and at 17 here.
    const auto& supported = supportedLanguages();
    ASSERT_EQ(supported.size(), 20u);
    EXPECT_EQ(supported[0], AppLanguage::en);
    EXPECT_EQ(supported[1], AppLanguage::zhHant);
    EXPECT_EQ(supported[2], AppLanguage::zhHans);
    EXPECT_EQ(supported[17], AppLanguage::nl);
    EXPECT_EQ(supported[18], AppLanguage::pl);
    EXPECT_EQ(supported[19], AppLanguage::sv);
    EXPECT_EQ(std::count(supported.begin(), supported.end(), AppLanguage::system), 0);
}

TEST(AppLanguage, OnlyArabicIsRightToLeft)
{
    for (AppLanguage language : allAppLanguages)
        EXPECT_EQ(isRTL(language), language == AppLanguage::ar) << rawValue(language).toStdString();
}
