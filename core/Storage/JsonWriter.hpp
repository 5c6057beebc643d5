#pragma once

#include <QByteArray>
#include <nlohmann/json_fwd.hpp>

namespace qm {

class JsonSink;

// The one writer of the house JSON form shared by every file the program stores:
// two-space indentation, `"key" : value`, keys in ascending order, every "/" written
// as `\/`, non-ASCII text as UTF-8. Doubles use the shortest text that reads back
// to the same value; a non-finite double cannot be written.
class JsonWriter {
public:
    enum class Style {
        Pretty,
        Compact
    };

    // Fails (returns std::nullopt semantics via ok=false) only for a non-finite number.
    static QByteArray write(const nlohmann::json& value, Style style, bool* ok = nullptr);
    static QByteArray pretty(const nlohmann::json& value, bool* ok = nullptr)
    {
        return write(value, Style::Pretty, ok);
    }
    static QByteArray compact(const nlohmann::json& value, bool* ok = nullptr)
    {
        return write(value, Style::Compact, ok);
    }
    // Writes a document tree into `out`; false (stopping there) at a number that is not finite.
    static bool writeTree(const nlohmann::json& value, JsonSink& out);
};

} // namespace qm
