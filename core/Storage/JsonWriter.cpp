/*
 * Walks a json tree depth first and replays it as calls on a JsonSink; write runs that walk into a
 * JsonTextSink to get the bytes. A failure ends the walk at once and passes up through each level
 * of the recursion, so the containers on the way stay open in the sink.
 */
#include "core/Storage/JsonWriter.hpp"

#include "core/Storage/JsonTextSink.hpp"

#include <nlohmann/json.hpp>

namespace qm {

bool JsonWriter::writeTree(const nlohmann::json& v, JsonSink& out)
{
    using T = nlohmann::json::value_t;
    switch (v.type()) {
    case T::null:
        out.null();
        return true;
    case T::boolean:
        out.boolean(v.get<bool>());
        return true;
    case T::number_integer:
        out.integer(v.get<std::int64_t>());
        return true;
    case T::number_unsigned:
        out.unsignedInteger(v.get<std::uint64_t>());
        return true;
    case T::number_float:
        return out.real(v.get<double>());
    case T::string:
        out.utf8(v.get_ref<const std::string&>());
        return true;
    case T::array:
        out.beginArray();
        for (const auto& item : v) {
            if (!writeTree(item, out))
                return false;
        }
        out.endArray();
        return true;
    case T::object:
        out.beginObject();
        // nlohmann's default object is a std::map: iteration is already in ascending key order.
        for (auto it = v.begin(); it != v.end(); ++it) {
            out.key(it.key());
            if (!writeTree(it.value(), out))
                return false;
        }
        out.endObject();
        return true;
    // Binary and discarded values have no JSON form and fail just as a refused number does.
    default:
        return false;
    }
}

QByteArray JsonWriter::write(const nlohmann::json& value, Style style, bool* ok)
{
    JsonTextSink text(style == Style::Pretty);
    const bool written = writeTree(value, text);
    if (ok)
        *ok = written;
    // Part of the text may already stand in the sink; it is dropped, so a failed write gives an
    // empty array even when `ok` is null.
    if (!written)
        return {};
    return text.text();
}

} // namespace qm
