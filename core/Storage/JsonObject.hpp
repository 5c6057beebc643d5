#pragma once

#include "core/Storage/JsonValue.hpp"

#include <QVarLengthArray>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace qm {

// The members of one object of a checked document, found by name without building their
// values: an index of where each name and value stand (eight bytes a member). A name given
// twice counts once, with its last value, as in the tree nlohmann::json::parse builds.
class JsonObject {
public:
    // `value` is an object.
    explicit JsonObject(const JsonValue& value);

    // The last value of the member `name`, if there is one.
    std::optional<JsonValue> find(std::string_view name) const;
    // Each name once with its last value, in the byte order of the names (the tree's order).
    void forEachMember(const std::function<void(const std::string& name, const JsonValue& value)>& visit) const;
    // Members as written, a repeated name each time.
    qsizetype size() const { return members_.size(); }

private:
    struct Member {
        std::uint32_t name;  // the opening quote of the name, its top bit set when it holds an escape
        std::uint32_t value; // the value's first byte
    };
    static constexpr std::uint32_t escapedName = 0x8000'0000;

    // The member's name, unescaped into `buffer` when it must be.
    std::string_view nameOf(const Member& member, std::string& buffer) const;
    JsonValue valueOf(const Member& member) const;

    JsonValue object_;
    QVarLengthArray<Member, 16> members_;
};

} // namespace qm
