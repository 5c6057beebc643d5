#pragma once

#include "core/Storage/JsonScanner.hpp"

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <optional>
#include <string_view>

namespace qm {

// Reads one JSON document (RFC 8259, UTF-8) into the same value nlohmann::json::parse
// gives, and refuses the same inputs (the json_parse fuzzer holds the two side by side),
// at a fraction of its cost: plain runs of a string are copied in one go rather than byte by
// byte. One rule of its own: a document nesting arrays and objects more than `maxDepth`
// deep is refused as soon as the limit is passed, so a file of brackets costs neither time
// nor memory ("[]" has depth 1, "[[]]" 2). A tree costs tens of bytes a value: the data
// files are read in place instead (JsonDocument).
class JsonParser {
public:
    static constexpr std::size_t maxDepth = JsonScanner::maxDepth;

    static std::optional<nlohmann::json> parse(std::string_view text);
};

} // namespace qm
