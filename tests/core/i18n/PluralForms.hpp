#pragma once

#include "core/I18n/PluralRule.hpp"

#include <QString>

#include <map>
#include <string>

namespace qm::test {

// How many whole numbers each plural form of a language stands for, by the form's name,
// among 0…1100 and a few millions (enough to tell every form of every language apart):
// German "one" stands for 1 alone, French "one" for 0 and 1, Russian "few" for many.
inline std::map<QString, int> numbersPerPluralForm(AppLanguage language)
{
    const PluralRule& rule = PluralRule::of(language);
    std::map<QString, int> counts;
    const auto count = [&](long long n) {
        ++counts[QString::fromStdU16String(std::u16string(pluralCategoryName(rule.select(n))))];
    };
    for (long long n = 0; n <= 1100; ++n)
        count(n);
    for (long long n : {1'000'000LL, 2'000'000LL, 10'000'000LL})
        count(n);
    return counts;
}

} // namespace qm::test
