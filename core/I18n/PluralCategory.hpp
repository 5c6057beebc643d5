#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace qm {

// The plural forms a language may tell apart (Unicode CLDR categories). A text that
// counts has one key per form its language needs: "<key>.one", "<key>.other", ...
enum class PluralCategory : std::uint8_t {
    zero,
    one,
    two,
    few,
    many,
    other,
};

inline constexpr std::array<PluralCategory, 6> allPluralCategories = {
    PluralCategory::zero, PluralCategory::one,  PluralCategory::two,
    PluralCategory::few,  PluralCategory::many, PluralCategory::other,
};

// "zero", "one", ... as the last part of a form's key.
constexpr std::u16string_view pluralCategoryName(PluralCategory category)
{
    constexpr std::array<std::u16string_view, 6> names = {u"zero", u"one", u"two", u"few", u"many", u"other"};
    return names[static_cast<size_t>(category)];
}

} // namespace qm
