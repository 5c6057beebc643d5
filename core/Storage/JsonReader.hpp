#pragma once

#include "core/Storage/JsonArray.hpp"
#include "core/Storage/JsonObject.hpp"
#include "core/Storage/JsonValue.hpp"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QUuid>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <stdexcept>
#include <string>

namespace qm {

// Thrown by record decoders; the store catches it and sets the file aside.
class JsonDecodeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Thrown by record encoders for a text over its limit, or a value no load would take; the
// store refuses the save.
class JsonEncodeError : public std::runtime_error {
public:
    enum class Reason { tooLong, unusableValue };
    explicit JsonEncodeError(const std::string& what, Reason reason = Reason::tooLong)
        : std::runtime_error(what), reason_(reason)
    { }
    Reason reason() const { return reason_; }

private:
    Reason reason_;
};

// Strict readers over a parsed document. Every reader throws JsonDecodeError for a
// value of the wrong JSON type, so one bad value fails the whole record.
namespace json {

using Json = nlohmann::json;

// Parses UTF-8 bytes (JsonParser); nullopt for anything that is not exactly one JSON value.
std::optional<Json> parse(const QByteArray& bytes);

const Json& requireObject(const Json& value, const char* what);
const Json& requireArray(const Json& value, const char* what);

// The member, or nullptr when it is absent or null (optional fields, defaults).
const Json* optionalMember(const Json& object, const char* key);
// The member; absent or null fails the record.
const Json& requiredMember(const Json& object, const char* key);

std::int64_t toInt64(const Json& value, const char* key);
double toDouble(const Json& value, const char* key);
bool toBool(const Json& value, const char* key);
QString toString(const Json& value, const char* key);
// A string of at most `maxLength` UTF-16 code units (TextLimits).
QString toString(const Json& value, const char* key, qsizetype maxLength);
// An object's member name as text, under the same limit.
QString toKeyText(const std::string& name, const char* key, qsizetype maxLength);
QDateTime toDate(const Json& value, const char* key);
QUuid toUuid(const Json& value, const char* key);

// The same readers over a value read in place (JsonDocument), with the same rules and
// errors: the data files are decoded this way.
JsonObject requireObject(const JsonValue& value, const char* what);
JsonArray requireArray(const JsonValue& value, const char* what);
// The elements of an array each charged `leastBytes` of the value's room (JsonRoom), all
// at once before any is read.
JsonArray requireList(const JsonValue& value, const char* key, qint64 leastBytes);
// The members of an object, each charged `leastBytes` likewise.
JsonObject requireMap(const JsonValue& value, const char* key, qint64 leastBytes);
std::optional<JsonValue> optionalMember(const JsonObject& object, const char* key);
JsonValue requiredMember(const JsonObject& object, const char* key);
std::int64_t toInt64(const JsonValue& value, const char* key);
double toDouble(const JsonValue& value, const char* key);
bool toBool(const JsonValue& value, const char* key);
QString toString(const JsonValue& value, const char* key, qsizetype maxLength);
QDateTime toDate(const JsonValue& value, const char* key);
QUuid toUuid(const JsonValue& value, const char* key);

// The fewest bytes a text takes as an element of a list in a file written without spaces:
// its quotes.
inline constexpr qint64 leastListTextBytes = 2;

// Writers of the same forms.
// Adds a member to an object; cheapest when members come in ascending key order.
void addMember(Json& object, const char* key, Json value);
Json fromString(const QString& text);
// Throws JsonEncodeError when the text is longer than `maxLength`.
Json fromString(const QString& text, const char* key, qsizetype maxLength);
void requireLength(const QString& text, const char* key, qsizetype maxLength);
Json fromDate(const QDateTime& when);
Json fromUuid(const QUuid& id); // upper-case, no braces
std::string uuidText(const QUuid& id); // the same text

} // namespace json
} // namespace qm
