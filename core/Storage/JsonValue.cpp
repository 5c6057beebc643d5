/*
 * Tells a value's kind from its first byte alone and builds a scalar on demand with JsonScanner,
 * which works only because the text is already checked and offset_ stands on the value itself, not
 * on whitespace.
 */
#include "core/Storage/JsonValue.hpp"

#include "core/Storage/JsonScanner.hpp"

#include <nlohmann/json.hpp>

namespace qm {

JsonValue::Kind JsonValue::kind() const
{
    switch (text_[offset_]) {
    case '{':
        return Kind::object;
    case '[':
        return Kind::array;
    case '"':
        return Kind::string;
    case 't':
    case 'f':
        return Kind::boolean;
    case 'n':
        return Kind::null;
    // In checked text only a digit or a minus sign is left.
    default:
        return Kind::number;
    }
}

nlohmann::json JsonValue::scalar() const
{
    switch (kind()) {
    case Kind::object:
        return nlohmann::json::object();
    case Kind::array:
        return nlohmann::json::array();
    default: {
        nlohmann::json value;
        JsonScanner in(text_.data() + offset_, text_.data() + text_.size());
        in.scalar(&value);
        return value;
    }
    }
}

} // namespace qm
