#include "core/Storage/JsonTextSink.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>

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

void appendEscaped(std::string& out, char c)
{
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
        std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned char>(c));
        out += buf;
    }
    }
}

void appendString(std::string& out, std::string_view text)
{
    out.push_back('"');
    // Copy runs of plain bytes in one go.
    std::size_t run = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!kEscaped[static_cast<unsigned char>(text[i])])
            continue;
        out.append(text.data() + run, i - run);
        run = i + 1;
        appendEscaped(out, text[i]);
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

} // namespace

void JsonTextSink::newline(std::size_t depth)
{
    if (!pretty_)
        return;
    static constexpr char kSpaces[] = "                                                                ";
    constexpr std::size_t kMost = sizeof kSpaces - 1;
    out_.push_back('\n');
    for (std::size_t indent = depth * 2; indent > 0;) {
        const std::size_t run = std::min(indent, kMost);
        out_.append(kSpaces, run);
        indent -= run;
    }
}

void JsonTextSink::startValue()
{
    if (std::exchange(afterKey_, false) || filled_.empty())
        return;
    // An array element.
    if (filled_.back())
        out_.push_back(',');
    filled_.back() = true;
    newline(filled_.size());
}

void JsonTextSink::open(char bracket)
{
    startValue();
    out_.push_back(bracket);
    filled_.push_back(false);
}

void JsonTextSink::close(char bracket)
{
    const bool filled = filled_.back();
    filled_.pop_back();
    if (filled)
        newline(filled_.size());
    out_.push_back(bracket);
}

void JsonTextSink::beginObject() { open('{'); }

void JsonTextSink::endObject() { close('}'); }

void JsonTextSink::beginArray() { open('['); }

void JsonTextSink::endArray() { close(']'); }

void JsonTextSink::key(std::string_view name)
{
    if (filled_.back())
        out_.push_back(',');
    filled_.back() = true;
    newline(filled_.size());
    appendString(out_, name);
    out_ += pretty_ ? " : " : ":";
    afterKey_ = true;
}

void JsonTextSink::string(QStringView text)
{
    startValue();
    // Most texts are ASCII: escaped as they are read, without a UTF-8 copy.
    const bool ascii = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
    if (!ascii) {
        const QByteArray bytes = text.toUtf8();
        appendString(out_, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
        return;
    }
    out_.push_back('"');
    for (const QChar c : text) {
        const char byte = static_cast<char>(c.unicode());
        if (kEscaped[static_cast<unsigned char>(byte)])
            appendEscaped(out_, byte);
        else
            out_.push_back(byte);
    }
    out_.push_back('"');
}

void JsonTextSink::utf8(std::string_view text)
{
    startValue();
    appendString(out_, text);
}

void JsonTextSink::boolean(bool value)
{
    startValue();
    out_ += value ? "true" : "false";
}

void JsonTextSink::integer(std::int64_t value)
{
    startValue();
    appendInteger(out_, value);
}

void JsonTextSink::unsignedInteger(std::uint64_t value)
{
    startValue();
    appendInteger(out_, value);
}

bool JsonTextSink::real(double value)
{
    if (!std::isfinite(value))
        return false;
    startValue();
    // Whole numbers are written without a fraction, as the reference encoder does.
    if (value == std::trunc(value) && std::fabs(value) < 1e15) {
        appendInteger(out_, static_cast<long long>(value));
        return true;
    }
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    if (ec != std::errc())
        return false;
    out_.append(buf, end - buf);
    return true;
}

void JsonTextSink::null()
{
    startValue();
    out_ += "null";
}

} // namespace qm
