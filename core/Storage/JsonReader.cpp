#include "core/Storage/JsonReader.hpp"

#include "core/Storage/IsoDate.hpp"

#include <cmath>
#include <limits>

namespace qm::json {
namespace {

[[noreturn]] void fail(const char* key, const char* expected)
{
    throw JsonDecodeError(std::string("Expected ") + expected + " for key \"" + (key ? key : "") + "\"");
}

} // namespace

std::optional<Json> parse(const QByteArray& bytes)
{
    Json value = Json::parse(bytes.begin(), bytes.end(), nullptr, /*allow_exceptions=*/false);
    if (value.is_discarded())
        return std::nullopt;
    return value;
}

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
        if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) <= kExact)
            return static_cast<std::int64_t>(d);
    }
    fail(key, "a 64-bit integer");
}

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

QDateTime toDate(const Json& value, const char* key)
{
    if (!value.is_string())
        fail(key, "a date string");
    auto parsed = IsoDate::parse(QString::fromStdString(value.get_ref<const std::string&>()));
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
    const QUuid id = QUuid::fromString(QLatin1String(text.data(), static_cast<qsizetype>(text.size())));
    if (id.isNull() && text != "00000000-0000-0000-0000-000000000000")
        fail(key, "a UUID");
    return id;
}

Json fromString(const QString& text) { return text.toStdString(); }

Json fromDate(const QDateTime& when) { return IsoDate::format(when).toStdString(); }

Json fromUuid(const QUuid& id) { return id.toString(QUuid::WithoutBraces).toUpper().toStdString(); }

} // namespace qm::json
