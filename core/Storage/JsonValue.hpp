#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <string_view>

namespace qm {

class JsonRoom;

// One value of a checked JSON text (JsonDocument), read where it stands: nothing of it is
// built until asked for. Objects and arrays are read through JsonObject and JsonArray, as
// they come, so that a data file costs little more than its bytes to decode. A value is a
// view: the document outlives it.
class JsonValue {
public:
    enum class Kind {
        null,
        boolean,
        number,
        string,
        array,
        object
    };

    // `offset` is the value's first byte in `text`, which the document has checked.
    JsonValue(std::string_view text, std::size_t offset, JsonRoom* room) : text_(text), offset_(offset), room_(room) { }

    Kind kind() const;
    bool isNull() const { return kind() == Kind::null; }

    // A null, Boolean, number or string as the value nlohmann::json::parse gives for it (so
    // the tree readers' rules apply alike); an array or an object as an empty one of its
    // kind, which only tells what it is.
    nlohmann::json scalar() const;

    // The same value, its lists and maps charged to `room` (JsonRoom) from here down.
    JsonValue within(JsonRoom& room) const { return JsonValue(text_, offset_, &room); }
    // Where this value's lists and maps are charged; null for no limit.
    JsonRoom* room() const { return room_; }

    std::string_view text() const { return text_; }
    std::size_t offset() const { return offset_; }

private:
    std::string_view text_;
    std::size_t offset_;
    JsonRoom* room_;
};

} // namespace qm
