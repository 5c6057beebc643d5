#include "core/Storage/JsonWriter.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

namespace qm {
namespace {

// The bytes that need escaping: quotes, backslashes, slashes and control characters.
constexpr std::array<bool, 256> kEscaped = [] {
    std::array<bool, 256> table{};
    for (int c = 0; c < 0x20; ++c)
        table[static_cast<std::size_t>(c)] = true;
    table['"'] = table['\\'] = table['/'] = true;
    return table;
}();

void appendString(std::string& out, const std::string& text)
{
    out.push_back('"');
    // Copy runs of plain bytes in one go.
    std::size_t run = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (!kEscaped[c])
            continue;
        out.append(text.data() + run, i - run);
        run = i + 1;
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '/':
            out += "\\/";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default: {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        }
        }
    }
    out.append(text.data() + run, text.size() - run);
    out.push_back('"');
}

template <class Integer> void appendInteger(std::string& out, Integer value)
{
    char buf[24];
    const auto result = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, result.ptr - buf);
}

bool appendDouble(std::string& out, double value)
{
    if (!std::isfinite(value))
        return false;
    // Whole numbers are written without a fraction, as the reference encoder does.
    if (value == std::trunc(value) && std::fabs(value) < 1e15) {
        appendInteger(out, static_cast<long long>(value));
        return true;
    }
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    if (ec != std::errc())
        return false;
    out.append(buf, end - buf);
    return true;
}

class Writer {
public:
    explicit Writer(bool pretty) : pretty_(pretty) { }

    bool write(const nlohmann::json& v, int depth)
    {
        using T = nlohmann::json::value_t;
        switch (v.type()) {
        case T::null:
            out += "null";
            return true;
        case T::boolean:
            out += v.get<bool>() ? "true" : "false";
            return true;
        case T::number_integer:
            appendInteger(out, v.get<std::int64_t>());
            return true;
        case T::number_unsigned:
            appendInteger(out, v.get<std::uint64_t>());
            return true;
        case T::number_float:
            return appendDouble(out, v.get<double>());
        case T::string:
            appendString(out, v.get_ref<const std::string&>());
            return true;
        case T::array:
            return writeArray(v, depth);
        case T::object:
            return writeObject(v, depth);
        default:
            return false;
        }
    }

    // Built in a std::string, whose appends are inline, and copied out once.
    std::string out;

private:
    void newline(int depth)
    {
        if (!pretty_)
            return;
        static constexpr char kSpaces[] = "                                                                ";
        constexpr std::size_t kMost = sizeof kSpaces - 1;
        out.push_back('\n');
        for (std::size_t indent = static_cast<std::size_t>(depth) * 2; indent > 0;) {
            const std::size_t run = std::min(indent, kMost);
            out.append(kSpaces, run);
            indent -= run;
        }
    }

    bool writeArray(const nlohmann::json& v, int depth)
    {
        if (v.empty()) {
            out += "[]";
            return true;
        }
        out.push_back('[');
        bool first = true;
        for (const auto& item : v) {
            if (!first)
                out.push_back(',');
            first = false;
            newline(depth + 1);
            if (!write(item, depth + 1))
                return false;
        }
        newline(depth);
        out.push_back(']');
        return true;
    }

    bool writeObject(const nlohmann::json& v, int depth)
    {
        if (v.empty()) {
            out += "{}";
            return true;
        }
        out.push_back('{');
        bool first = true;
        // nlohmann's default object is a std::map: iteration is already in ascending key order.
        for (auto it = v.begin(); it != v.end(); ++it) {
            if (!first)
                out.push_back(',');
            first = false;
            newline(depth + 1);
            appendString(out, it.key());
            out += pretty_ ? " : " : ":";
            if (!write(it.value(), depth + 1))
                return false;
        }
        newline(depth);
        out.push_back('}');
        return true;
    }

    bool pretty_;
};

} // namespace

QByteArray JsonWriter::write(const nlohmann::json& value, Style style, bool* ok)
{
    Writer writer(style == Style::Pretty);
    const bool written = writer.write(value, 0);
    if (ok)
        *ok = written;
    if (!written)
        return {};
    return QByteArray::fromStdString(writer.out);
}

} // namespace qm
