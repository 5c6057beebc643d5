#pragma once

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstddef>

namespace qm::test {

// The same JSON value down to the kind of each number, which == does not tell apart.
inline bool sameJson(const nlohmann::json& a, const nlohmann::json& b)
{
    if (a.type() != b.type())
        return false;
    if (!a.is_array() && !a.is_object())
        return a == b;
    if (a.size() != b.size())
        return false;
    for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j) {
        if ((a.is_object() && i.key() != j.key()) || !sameJson(*i, *j))
            return false;
    }
    return true;
}

// How deep arrays and objects nest in `value` ("[]" 1, "[[]]" 2), counted no further than
// `cap` + 1 so that the call stack stays short whatever the value.
inline std::size_t nestingDepth(const nlohmann::json& value, std::size_t cap)
{
    if (!value.is_array() && !value.is_object())
        return 0;
    std::size_t deepest = 0;
    if (cap > 0) {
        for (const auto& child : value) {
            deepest = std::max(deepest, nestingDepth(child, cap - 1));
            if (deepest >= cap)
                break;
        }
    }
    return deepest + 1;
}

} // namespace qm::test
