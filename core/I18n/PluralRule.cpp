/*
 * Asks ICU which plural form a count takes and translates its keyword into a PluralCategory.
 * PluralRule::of builds a language's rule on first use and keeps it in a static slot; after
 * construction select only reads it. Where ICU gives no rules, select answers "other" for each
 * count.
 */
#include "core/I18n/PluralRule.hpp"

#include <unicode/locid.h>
#include <unicode/plurrule.h>

#include <algorithm>
#include <mutex>

namespace qm {
namespace {

icu::Locale icuLocale(AppLanguage language)
{
    // `system` shows the English texts, so it counts the English way.
    const QByteArray tag = (language == AppLanguage::system ? QStringLiteral("en") : rawValue(language)).toLatin1();
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale locale = icu::Locale::forLanguageTag(tag.constData(), status);
    return U_SUCCESS(status) ? locale : icu::Locale::getEnglish();
}

// A keyword that matches none of the six names counts as "other", the form lookups fall back to.
PluralCategory categoryNamed(const icu::UnicodeString& name)
{
    for (PluralCategory category : allPluralCategories) {
        const std::u16string_view wanted = pluralCategoryName(category);
        if (name.compare(wanted.data(), static_cast<int32_t>(wanted.size())) == 0)
            return category;
    }
    return PluralCategory::other;
}

} // namespace

const PluralRule& PluralRule::of(AppLanguage language)
{
    struct Slot {
        std::once_flag once;
        std::unique_ptr<PluralRule> rule;
    };
    static std::array<Slot, allAppLanguages.size()> perLanguage;
    Slot& slot = perLanguage[static_cast<size_t>(language)];
    // Threads arriving together wait until the one building the rule is done. Plain new is used
    // because std::make_unique cannot reach the private constructor.
    std::call_once(slot.once, [&slot, language] { slot.rule.reset(new PluralRule(language)); });
    return *slot.rule;
}

PluralRule::PluralRule(AppLanguage language)
{
    UErrorCode status = U_ZERO_ERROR;
    rules_.reset(icu::PluralRules::forLocale(icuLocale(language), status));
    if (U_FAILURE(status))
        rules_.reset();
    if (rules_) {
        std::unique_ptr<icu::StringEnumeration> keywords(rules_->getKeywords(status));
        for (const icu::UnicodeString* name = keywords ? keywords->snext(status) : nullptr; name && U_SUCCESS(status);
             name = keywords->snext(status))
            categories_.push_back(categoryNamed(*name));
    }
    // Also covers missing rules: the list is then just "other". Sorting afterwards puts the
    // categories in enum order, whatever order ICU names them in.
    if (std::find(categories_.begin(), categories_.end(), PluralCategory::other) == categories_.end())
        categories_.push_back(PluralCategory::other);
    std::sort(categories_.begin(), categories_.end());
}

PluralRule::~PluralRule() = default;

PluralCategory PluralRule::select(long long count) const
{
    // The category's name fits the string's inline buffer, so nothing is allocated.
    return rules_ ? categoryNamed(rules_->select(static_cast<double>(count))) : PluralCategory::other;
}

} // namespace qm
