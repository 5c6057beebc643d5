#pragma once

#include <nlohmann/json.hpp>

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

} // namespace qm::test
