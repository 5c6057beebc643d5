/*
 * Converts JSON values to typed fields and back, both for a parsed tree and for values read in
 * place. A decoder narrows a value to an object or array, fetches members by key and converts
 * each; a wrong type, range or length throws an error naming the key. The in-place scalar readers
 * go through the tree overloads, so one set of rules serves both. The writers build tree values,
 * and the length limit is checked only where a caller passes one.
 */
#include "core/Storage/JsonReader.hpp"

#include "core/Storage/IsoDate.hpp"
#include "core/Storage/JsonParser.hpp"
#include "core/Storage/JsonRoom.hpp"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

namespace qm::json {
namespace {

// A null `key` is reported as an empty name.
[[noreturn]] void fail(const char* key, const char* expected)
{
    throw JsonDecodeError(std::string("Expected ") + expected + " for key \"" + (key ? key : "") + "\"");
}

[[noreturn]] void failLength(const char* key, qsizetype maxLength)
{
    throw JsonDecodeError("Expected at most " + std::to_string(maxLength) + " characters for key \"" + key + "\"");
}

} // namespace

std::optional<Json> parse(const QByteArray& bytes)
{
    return JsonParser::parse(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

// Returns its argument, so a check can be chained into the next read; the reference lives as long
// as `value`.
const Json& requireObject(const Json& value, const char* what)
{
    if (!value.is_object())
        fail(what, "an object");
    return value;
}

const Json& requireArray(const Json& value, const char* what)
{
    if (!value.is_array())
        fail(what, "an array");
    return value;
}

// The pointer leads into `object` and holds only while that member exists.
const Json* optionalMember(const Json& object, const char* key)
{
    auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return nullptr;
    return &*it;
}

const Json& requiredMember(const Json& object, const char* key)
{
    const Json* member = optionalMember(object, key);
    if (!member)
        throw JsonDecodeError(std::string("Missing key \"") + key + "\"");
    return *member;
}

std::int64_t toInt64(const Json& value, const char* key)
{
    // nlohmann reports unsigned numbers as integers too, so test the unsigned case first.
    if (value.is_number_unsigned()) {
        const auto u = value.get<std::uint64_t>();
        // 9223372036854775807 passes, and one more is refused instead of wrapping to a negative
        // number in the cast.
        if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            fail(key, "a 64-bit integer");
        return static_cast<std::int64_t>(u);
    }
    if (value.is_number_integer())
        return value.get<std::int64_t>();
    if (value.is_number_float()) {
        // 3.0 is an integer; 3.5 is not. Integers beyond 64 bits reach us as doubles, and
        // past 2^53 a double no longer tells them apart from in-range values, so refuse those.
        constexpr double kExact = 9007199254740992.0; // 2^53
        const double d = value.get<double>();
        // 1e3 gives 1000 and -3.0 gives -3. The range test must come before the cast, which is
        // undefined for a double outside the target type.
        if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) <= kExact)
            return static_cast<std::int64_t>(d);
    }
    fail(key, "a 64-bit integer");
}

// Integers are accepted too; those past 2^53 may be rounded.
double toDouble(const Json& value, const char* key)
{
    if (!value.is_number())
        fail(key, "a number");
    return value.get<double>();
}

bool toBool(const Json& value, const char* key)
{
    if (!value.is_boolean())
        fail(key, "a Boolean");
    return value.get<bool>();
}

QString toString(const Json& value, const char* key)
{
    if (!value.is_string())
        fail(key, "a string");
    return QString::fromStdString(value.get_ref<const std::string&>());
}

QString toString(const Json& value, const char* key, qsizetype maxLength)
{
    if (!value.is_string())
        fail(key, "a string");
    return toKeyText(value.get_ref<const std::string&>(), key, maxLength);
}

// Rejects by byte count first, then by the exact count of UTF-16 units. With a limit of 10, 33
// bytes fail at once (33 / 3 = 11), while 32 bytes are converted and then measured.
QString toKeyText(const std::string& utf8, const char* key, qsizetype maxLength)
{
    // A UTF-16 code unit takes at most three UTF-8 bytes: a text this long is over the limit
    // without converting it.
    if (utf8.size() / 3 > static_cast<std::size_t>(maxLength))
        failLength(key, maxLength);
    QString text = QString::fromStdString(utf8);
    if (text.size() > maxLength)
        failLength(key, maxLength);
    return text;
}

QDateTime toDate(const Json& value, const char* key)
{
    if (!value.is_string())
        fail(key, "a date string");
    auto parsed = IsoDate::parse(std::string_view(value.get_ref<const std::string&>()));
    if (!parsed)
        fail(key, "an RFC 3339 date with whole seconds");
    return *parsed;
}

QUuid toUuid(const Json& value, const char* key)
{
    if (!value.is_string())
        fail(key, "a UUID string");
    const std::string& text = value.get_ref<const std::string&>();
    // Exactly the 36-character hyphenated form, in any case.
    if (text.size() != 36)
        fail(key, "a UUID");
    // fromString has no separate error result: it gives the null UUID for text it can't read. The
    // next test therefore accepts a null result only when the text itself spells that UUID.
    const QUuid id = QUuid::fromString(QLatin1String(text.data(), static_cast<qsizetype>(text.size())));
    if (id.isNull() && text != "00000000-0000-0000-0000-000000000000")
        fail(key, "a UUID");
    return id;
}

JsonObject requireObject(const JsonValue& value, const char* what)
{
    if (value.kind() != JsonValue::Kind::object)
        fail(what, "an object");
    return JsonObject(value);
}

JsonArray requireArray(const JsonValue& value, const char* what)
{
    if (value.kind() != JsonValue::Kind::array)
        fail(what, "an array");
    return JsonArray(value);
}

// Counting takes one pass over the array's text, and the whole charge is made before the caller
// gets the list. A value without a room is not charged.
JsonArray requireList(const JsonValue& value, const char* key, qint64 leastBytes)
{
    JsonArray list = requireArray(value, key);
    if (JsonRoom* room = value.room())
        room->take(list.size(), leastBytes, key);
    return list;
}

JsonObject requireMap(const JsonValue& value, const char* key, qint64 leastBytes)
{
    JsonObject map = requireObject(value, key);
    // size counts a repeated name each time, so duplicates are charged too, although lookups see
    // only the last.
    if (JsonRoom* room = value.room())
        room->take(map.size(), leastBytes, key);
    return map;
}

std::optional<JsonValue> optionalMember(const JsonObject& object, const char* key)
{
    // find gives the last duplicate, so a final null makes the member absent even if an earlier
    // one had a value.
    auto member = object.find(key);
    if (member && member->isNull())
        return std::nullopt;
    return member;
}

JsonValue requiredMember(const JsonObject& object, const char* key)
{
    auto member = optionalMember(object, key);
    if (!member)
        throw JsonDecodeError(std::string("Missing key \"") + key + "\"");
    return *member;
}

std::int64_t toInt64(const JsonValue& value, const char* key) { return toInt64(value.scalar(), key); }

double toDouble(const JsonValue& value, const char* key) { return toDouble(value.scalar(), key); }

bool toBool(const JsonValue& value, const char* key) { return toBool(value.scalar(), key); }

QString toString(const JsonValue& value, const char* key, qsizetype maxLength)
{
    return toString(value.scalar(), key, maxLength);
}

QDateTime toDate(const JsonValue& value, const char* key) { return toDate(value.scalar(), key); }

QUuid toUuid(const JsonValue& value, const char* key) { return toUuid(value.scalar(), key); }

// `object` must already be an object, or get_ref throws. The hint is the end of the map, which
// saves the search when `key` sorts last. A key already present keeps its old value: emplace_hint
// does not overwrite.
void addMember(Json& object, const char* key, Json value)
{
    auto& members = object.get_ref<Json::object_t&>();
    members.emplace_hint(members.end(), key, std::move(value));
}

Json fromString(const QString& text) { return text.toStdString(); }

Json fromString(const QString& text, const char* key, qsizetype maxLength)
{
    requireLength(text, key, maxLength);
    return text.toStdString();
}

// Counts UTF-16 code units, the same measure toKeyText applies on reading, so a text accepted here
// does not exceed an equal limit there.
void requireLength(const QString& text, const char* key, qsizetype maxLength)
{
    if (text.size() > maxLength)
        throw JsonEncodeError("the text for key \"" + std::string(key) + "\" is longer than "
                              + std::to_string(maxLength) + " characters");
}

Json fromDate(const QDateTime& when) { return IsoDate::formatUtf8(when); }

Json fromUuid(const QUuid& id) { return uuidText(id); }

std::string uuidText(const QUuid& id)
{
    // QUuid's hyphenated layout, upper-case, written straight into the string.
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string text(36, '-');
    std::size_t at = 0;
    // Writes `value` as exactly `digits` hex digits, leading zeros included, then moves past the
    // hyphen already in place. The groups start at 0, 9, 14, 19 and 24, so the calls must run in
    // this order.
    const auto put = [&](std::uint64_t value, int digits) {
        for (int i = digits - 1; i >= 0; --i)
            text[at + static_cast<std::size_t>(i)] = kHex[(value >> (4 * (digits - 1 - i))) & 0xF];
        at += static_cast<std::size_t>(digits) + 1;
    };
    put(id.data1, 8);
    put(id.data2, 4);
    put(id.data3, 4);
    // The fourth group is the first two bytes of data4, high byte first: 0x8A and 0x01 give 8A01.
    put((std::uint64_t(id.data4[0]) << 8) | id.data4[1], 4);
    // The last six bytes are gathered into one 48-bit number, first byte highest, and written as
    // 12 digits.
    std::uint64_t node = 0;
    for (int i = 2; i < 8; ++i)
        node = (node << 8) | id.data4[i];
    put(node, 12);
    return text;
}

} // namespace qm::json
