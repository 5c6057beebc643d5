/*
 * Turns a stream of begin, key, value and end calls into JSON text appended to one string. A value
 * goes through startValue, which decides from the stack of open containers and the after-key flag
 * whether a comma and a line break are due; key places its own separator and sets that flag, so
 * its value stays on the same line. Strings are escaped by a table of extra lengths per byte, read
 * once to size the output and again to fill it. Begin and end calls must balance, and a member's
 * key must come right before its value, as nothing here checks the order.
 */
#include "core/Storage/JsonTextSink.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace qm {

namespace {

using ExtraBytes = std::array<std::uint8_t, 256>;

// What each byte adds when written inside a string: nothing for most; one for a quote,
// a backslash, a slash (when escaped) and the control characters with a short escape
// ("\n"); five for the other control characters ("\u0001").
constexpr ExtraBytes extraBytes(bool escapeSlashes)
{
    ExtraBytes table{};
    for (int c = 0; c < 0x20; ++c)
        table[static_cast<std::size_t>(c)] = 5;
    // Lowers five of the entries the control-character loop has just set to 5, so it has to run
    // after that loop.
    for (const char c : {'"', '\\', '\b', '\f', '\n', '\r', '\t'})
        table[static_cast<unsigned char>(c)] = 1;
    if (escapeSlashes)
        table['/'] = 1;
    return table;
}

constexpr ExtraBytes kSlashEscaped = extraBytes(true);
constexpr ExtraBytes kSlashAsIs = extraBytes(false);

const ExtraBytes& escapesOf(bool escapeSlashes) { return escapeSlashes ? kSlashEscaped : kSlashAsIs; }

char* putEscaped(char* at, unsigned char c)
{
    static constexpr char kHex[] = "0123456789abcdef";
    *at++ = '\\';
    switch (c) {
    case '"':
    case '\\':
    case '/':
        *at++ = static_cast<char>(c);
        return at;
    case '\b':
        *at++ = 'b';
        return at;
    case '\f':
        *at++ = 'f';
        return at;
    case '\n':
        *at++ = 'n';
        return at;
    case '\r':
        *at++ = 'r';
        return at;
    case '\t':
        *at++ = 't';
        return at;
    default:
        *at++ = 'u';
        *at++ = '0';
        *at++ = '0';
        *at++ = kHex[c >> 4];
        *at++ = kHex[c & 0xF];
        return at;
    }
}

// Appends the quoted, escaped form of `size` bytes that `byteAt(i)` gives: measured first,
// then written in place, so that a text of a million escapes costs two passes, not a
// million appends.
template <class ByteAt>
void appendQuoted(std::string& out, const ExtraBytes& extraBytes, std::size_t size, ByteAt byteAt)
{
    std::size_t extra = 0;
    for (std::size_t i = 0; i < size; ++i)
        extra += extraBytes[byteAt(i)];
    const std::size_t start = out.size();
    // The 2 is for the quotes. With slashes escaped, the text a/b has size 3 and extra 1, so the
    // string grows by 6 bytes.
    out.resize(start + size + extra + 2);
    char* at = out.data() + start;
    *at++ = '"';
    for (std::size_t i = 0; i < size; ++i) {
        const unsigned char c = byteAt(i);
        if (extraBytes[c] == 0)
            *at++ = static_cast<char>(c);
        else
            at = putEscaped(at, c);
    }
    *at = '"';
}

void appendString(std::string& out, const ExtraBytes& extraBytes, std::string_view text)
{
    appendQuoted(out, extraBytes, text.size(), [text](std::size_t i) { return static_cast<unsigned char>(text[i]); });
}

template <class Integer> void appendInteger(std::string& out, Integer value)
{
    // The longest 64-bit integer takes 20 characters, sign included, so to_chars cannot run out of
    // room and its error code needs no look.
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
    // The exchange clears the flag while reading it, so just the one value after a key goes
    // without a separator. With no container open the value is the root, which needs none either.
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
    // Must come before the push: the separator belongs to the container around this one, whose
    // entry is still at the back.
    startValue();
    out_.push_back(bracket);
    filled_.push_back(false);
}

void JsonTextSink::close(char bracket)
{
    const bool filled = filled_.back();
    // Popped before the line break, so that the bracket stands one level further out than the
    // contents. An empty container gets no line break and closes as [] or {}.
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
    appendString(out_, escapesOf(escapeSlashes_), name);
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
        appendString(out_, escapesOf(escapeSlashes_),
                     std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
        return;
    }
    // Each UTF-16 unit is below 0x80 here, so it is exactly one output byte before escaping and
    // the cast loses nothing.
    appendQuoted(out_, escapesOf(escapeSlashes_), static_cast<std::size_t>(text.size()), [text](std::size_t i) {
        return static_cast<unsigned char>(text[static_cast<qsizetype>(i)].unicode());
    });
}

void JsonTextSink::utf8(std::string_view text)
{
    startValue();
    appendString(out_, escapesOf(escapeSlashes_), text);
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
    // Tested before startValue, so a refused number leaves no stray comma or line break behind.
    if (!std::isfinite(value))
        return false;
    startValue();
    // Whole numbers are written without a fraction, as the reference encoder does.
    if (value == std::trunc(value) && std::fabs(value) < 1e15) {
        // Below 1e15 a whole double fits long long exactly: 2.0 is written as 2, while 1e15 itself
        // goes on to the shortest form below.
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
