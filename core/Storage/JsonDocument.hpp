#pragma once

#include "core/Storage/JsonRoom.hpp"
#include "core/Storage/JsonValue.hpp"

#include <QByteArray>

#include <limits>

namespace qm {

// A JSON text checked once, in one pass that builds nothing, against exactly the rules of
// JsonParser (so of nlohmann::json::parse, with the depth limit), then read in place through
// JsonValue, JsonObject and JsonArray: records decode from it at little more than the
// text's own size, where a tree of it costs tens of bytes a value. Texts of 2 GB or more
// are refused (the object index keeps 31-bit offsets).
class JsonDocument {
public:
    // `room`: the most the content may take in its file (JsonRoom); lists and maps read
    // from the root are charged to it.
    explicit JsonDocument(QByteArray text, qint64 room = std::numeric_limits<qint64>::max());
    JsonDocument(const JsonDocument&) = delete;
    JsonDocument& operator=(const JsonDocument&) = delete;

    bool isValid() const { return valid_; }
    // The document's value; only of a valid document.
    JsonValue root() { return JsonValue(text(), rootOffset_, &room_); }

private:
    std::string_view text() const { return {text_.constData(), static_cast<std::size_t>(text_.size())}; }

    QByteArray text_;
    std::size_t rootOffset_ = 0;
    bool valid_ = false;
    JsonRoom room_;
};

} // namespace qm
