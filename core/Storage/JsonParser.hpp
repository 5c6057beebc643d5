#pragma once

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string_view>

namespace qm {

// Reads one JSON document (RFC 8259, UTF-8) into the same value nlohmann::json::parse
// gives, and refuses the same inputs (the json_parse fuzzer holds the two side by side),
// at a fraction of its cost: plain runs of a string are copied in one go rather than byte by
// byte. Nesting is followed with a stack of its own, so depth costs no call stack.
class JsonParser {
public:
    static std::optional<nlohmann::json> parse(std::string_view text);
};

} // namespace qm
