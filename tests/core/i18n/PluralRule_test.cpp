/*
 * Checks which plural form a language's rule picks for a whole number, which forms the rule lists,
 * and that there is one rule object per language. The first two tests are tables that fetch a rule
 * through `PluralRule::of` and name the failing language in the message. `system` counts like
 * English.
 */
#include "I18nTestPrinters.hpp"
#include "core/I18n/PluralRule.hpp"

#include <gtest/gtest.h>

#include <vector>

using namespace qm;

namespace qm {
// GoogleTest finds `PrintTo` through the namespace of its argument, so it has to stand in `qm`
// beside the enum. Elsewhere a failure would not show the form's name.
inline void PrintTo(PluralCategory category, std::ostream* out)
{
    // Each UTF-16 unit is narrowed to one char, which keeps the text intact only for ASCII names.
    const std::u16string_view name = pluralCategoryName(category);
    *out << std::string(name.begin(), name.end());
}
} // namespace qm

TEST(PluralRule, EachLanguageCountsItsOwnWay)
{
    using enum PluralCategory;
    struct Row {
        AppLanguage language;
        long long count;
        PluralCategory expected;
    };
    // Russian goes by the last digits: 21 is `one` and 22 is `few`, but 11 and 111 are `many`.
    // Polish keeps `one` for 1 alone, so 21 is `many`. Arabic goes by the last two digits, so 103
    // is `few` like 3. The count of 3000000000 does not fit in 32 bits.
    const Row rows[] = {
        {AppLanguage::en, 0, other},
        {AppLanguage::en, 1, one},
        {AppLanguage::en, 2, other},
        {AppLanguage::system, 1, one},
        {AppLanguage::de, 1, one},
        {AppLanguage::fr, 0, one},
        {AppLanguage::fr, 1, one},
        {AppLanguage::fr, 2, other},
        {AppLanguage::fr, 1000000, many},
        {AppLanguage::ru, 0, many},
        {AppLanguage::ru, 1, one},
        {AppLanguage::ru, 2, few},
        {AppLanguage::ru, 4, few},
        {AppLanguage::ru, 5, many},
        {AppLanguage::ru, 11, many},
        {AppLanguage::ru, 12, many},
        {AppLanguage::ru, 21, one},
        {AppLanguage::ru, 22, few},
        {AppLanguage::ru, 111, many},
        {AppLanguage::pl, 1, one},
        {AppLanguage::pl, 2, few},
        {AppLanguage::pl, 5, many},
        {AppLanguage::pl, 12, many},
        {AppLanguage::pl, 21, many},
        {AppLanguage::pl, 22, few},
        {AppLanguage::pl, 0, many},
        {AppLanguage::ar, 0, zero},
        {AppLanguage::ar, 1, one},
        {AppLanguage::ar, 2, two},
        {AppLanguage::ar, 3, few},
        {AppLanguage::ar, 10, few},
        {AppLanguage::ar, 11, many},
        {AppLanguage::ar, 99, many},
        {AppLanguage::ar, 100, other},
        {AppLanguage::ar, 102, other},
        {AppLanguage::ar, 103, few},
        {AppLanguage::ja, 0, other},
        {AppLanguage::ja, 1, other},
        {AppLanguage::ja, 2, other},
        {AppLanguage::zhHans, 1, other},
        {AppLanguage::zhHant, 1, other},
        {AppLanguage::ko, 1, other},
        {AppLanguage::ru, 3000000000LL, many},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(PluralRule::of(row.language).select(row.count), row.expected)
            << rawValue(row.language).toStdString() << " " << row.count;
    }
}

TEST(PluralRule, ListsTheFormsEachLanguageHas)
{
    using enum PluralCategory;
    struct Row {
        AppLanguage language;
        std::vector<PluralCategory> forms;
    };
    // The order within a row matters, since the vectors are compared element by element. Russian
    // and Polish list `other` although no whole number in the table above gives it; it serves
    // fractions.
    const Row rows[] = {
        {AppLanguage::en, {one, other}},
        {AppLanguage::system, {one, other}},
        {AppLanguage::ja, {other}},
        {AppLanguage::zhHans, {other}},
        {AppLanguage::zhHant, {other}},
        {AppLanguage::ru, {one, few, many, other}},
        {AppLanguage::pl, {one, few, many, other}},
        {AppLanguage::ar, {zero, one, two, few, many, other}},
        {AppLanguage::fr, {one, many, other}},
    };
    for (const Row& row : rows) {
        const auto forms = PluralRule::of(row.language).categories();
        EXPECT_EQ(std::vector<PluralCategory>(forms.begin(), forms.end()), row.forms)
            << rawValue(row.language).toStdString();
    }
}

TEST(PluralRule, OneRulePerLanguageForTheProcess)
{
    // Addresses are compared, not contents: repeated calls must return the same object. The next
    // line rules out a single object shared by both languages.
    EXPECT_EQ(&PluralRule::of(AppLanguage::ru), &PluralRule::of(AppLanguage::ru));
    EXPECT_NE(&PluralRule::of(AppLanguage::ru), &PluralRule::of(AppLanguage::pl));
}
