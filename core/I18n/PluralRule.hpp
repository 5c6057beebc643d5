#pragma once

#include "core/I18n/AppLanguage.hpp"
#include "core/I18n/PluralCategory.hpp"

#include <unicode/uversion.h>

#include <memory>
#include <span>
#include <vector>

U_NAMESPACE_BEGIN
class PluralRules;
U_NAMESPACE_END

namespace qm {

// Which plural form a count takes in a language ("1 app", "2 apps"; Russian and Polish
// have three forms for whole numbers, Arabic six, Japanese and Chinese one), after the
// Unicode CLDR rules that ICU carries.
class PluralRule {
public:
    // Built once per language, on its first use from any thread; lives for the process.
    static const PluralRule& of(AppLanguage language);

    ~PluralRule();
    PluralRule(const PluralRule&) = delete;
    PluralRule& operator=(const PluralRule&) = delete;

    // Allocates nothing.
    PluralCategory select(long long count) const;
    // Every form the language has, "other" always among them, in declaration order.
    std::span<const PluralCategory> categories() const { return categories_; }

private:
    explicit PluralRule(AppLanguage language);

    std::unique_ptr<icu::PluralRules> rules_; // absent only if ICU lacks its data: "other" for all
    std::vector<PluralCategory> categories_;
};

} // namespace qm
