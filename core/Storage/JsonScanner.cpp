/*
 * Reads JSON byte by byte, moving p_ forward towards end_. The parsing steps return false at the
 * first byte that breaks the grammar and may leave p_ partway, so a caller must give up then. With
 * an output pointer, strings and scalars are stored as they are read; with null they are only
 * checked. skipValue checks a whole value without building it, and skipCheckedValue depends on
 * that earlier check to find a value's end with far fewer tests.
 */
#include "core/Storage/JsonScanner.hpp"

#include <nlohmann/json.hpp>

#include <array>
#include <bitset>
#include <cctype>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include <locale.h>

namespace qm {
namespace {

// strtod in the C locale, whatever the process's numeric locale.
double parseDouble(const char* text)
{
    // Made once and kept for the life of the process. Under a locale with a decimal comma, plain
    // strtod would stop at the point and read "1.5" as 1.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return strtod_l(text, nullptr, cLocale);
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Splits the code point into six-bit groups behind a lead byte that tells the length: U+00E9
// becomes C3 A9.
void appendUtf8(std::string& out, char32_t codePoint)
{
    if (codePoint < 0x80) {
        out.push_back(static_cast<char>(codePoint));
    } else if (codePoint < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else if (codePoint < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (codePoint >> 18)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    }
}

// Bytes copied as they are inside a string: printable ASCII but the quote and the backslash.
constexpr std::array<bool, 256> kPlain = [] {
    std::array<bool, 256> table{};
    // Bytes from 0x80 up stay false, which sends them to multiByte; control characters stay false
    // and are refused by string.
    for (int c = 0x20; c < 0x80; ++c)
        table[static_cast<std::size_t>(c)] = c != '"' && c != '\\';
    return table;
}();

} // namespace

// Leaves the position alone on a mismatch, so callers can try one character and then another. It
// skips no whitespace.
bool JsonScanner::take(char c)
{
    if (p_ == end_ || *p_ != c)
        return false;
    ++p_;
    return true;
}

// A missing mark is fine, but a lone or cut-off 0xEF is refused, as no JSON value starts with that
// byte.
bool JsonScanner::skipByteOrderMark()
{
    if (p_ == end_ || static_cast<unsigned char>(*p_) != 0xEF)
        return true;
    if (end_ - p_ < 3 || static_cast<unsigned char>(p_[1]) != 0xBB || static_cast<unsigned char>(p_[2]) != 0xBF)
        return false;
    p_ += 3;
    return true;
}

void JsonScanner::skipWhitespace()
{
    while (p_ != end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t'))
        ++p_;
}

bool JsonScanner::atDocumentEnd()
{
    skipWhitespace();
    // A NUL byte ends the document as the real end does; what follows it is not looked at.
    return p_ == end_ || *p_ == '\0';
}

// Starts just after the opening quote and ends just after the closing one. Plain runs are appended
// whole, and the loop stops only for a quote, an escape, a multi-byte character or an error. On
// failure `out` may hold the part already read.
bool JsonScanner::string(std::string* out)
{
    for (;;) {
        const char* run = p_;
        while (p_ != end_ && kPlain[static_cast<unsigned char>(*p_)])
            ++p_;
        if (out)
            out->append(run, p_);
        if (p_ == end_)
            return false;
        const unsigned char c = static_cast<unsigned char>(*p_);
        if (c == '"') {
            ++p_;
            return true;
        }
        if (c == '\\') {
            if (!escape(out))
                return false;
        } else if (c < 0x20 || !multiByte(out)) {
            return false;
        }
    }
}

bool JsonScanner::escape(std::string* out)
{
    ++p_;
    if (p_ == end_)
        return false;
    const char c = *p_++;
    char plain;
    switch (c) {
    case '"':
    case '\\':
    case '/':
        plain = c;
        break;
    case 'b':
        plain = '\b';
        break;
    case 'f':
        plain = '\f';
        break;
    case 'n':
        plain = '\n';
        break;
    case 'r':
        plain = '\r';
        break;
    case 't':
        plain = '\t';
        break;
    case 'u': {
        const int unit = hexQuad();
        // A low surrogate can't come first; it is valid only as the second half of a pair.
        if (unit < 0 || (unit >= 0xDC00 && unit <= 0xDFFF))
            return false;
        char32_t codePoint = static_cast<char32_t>(unit);
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u')
                return false;
            p_ += 2;
            const int low = hexQuad();
            // The -1 of a failed hexQuad is below 0xDC00, so this test refuses it as well.
            if (low < 0xDC00 || low > 0xDFFF)
                return false;
            // Each half carries ten bits: D83D and DE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600.
            codePoint =
                0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (static_cast<char32_t>(low) - 0xDC00);
        }
        if (out)
            appendUtf8(*out, codePoint);
        return true;
    }
    default:
        return false;
    }
    if (out)
        out->push_back(plain);
    return true;
}

// Four digits give at most 0xFFFF, so -1 can't be mistaken for a value. The position moves only on
// success.
int JsonScanner::hexQuad()
{
    if (end_ - p_ < 4)
        return -1;
    int value = 0;
    for (int i = 0; i < 4; ++i) {
        const int digit = hexValue(p_[i]);
        if (digit < 0)
            return -1;
        value = value * 16 + digit;
    }
    p_ += 4;
    return value;
}

// One well-formed UTF-8 sequence of two to four bytes (RFC 3629: no overlong forms, no
// surrogates, nothing past U+10FFFF), copied as it is.
bool JsonScanner::multiByte(std::string* out)
{
    const auto byte = [this](std::size_t offset) { return static_cast<unsigned char>(p_[offset]); };
    const unsigned char lead = byte(0);
    std::ptrdiff_t length;
    // Only the second byte has a range that depends on the lead. After E0 it starts at A0, as
    // anything lower would fit in two bytes; after ED it stops at 9F, short of the surrogates. F0
    // and F4 likewise keep the value between U+10000 and U+10FFFF.
    unsigned char low = 0x80, high = 0xBF; // the range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    } else {
        return false;
    }
    // The length test must come first, since byte(1) may lie past the end.
    if (end_ - p_ < length || byte(1) < low || byte(1) > high)
        return false;
    for (std::ptrdiff_t i = 2; i < length; ++i) {
        if (byte(static_cast<std::size_t>(i)) < 0x80 || byte(static_cast<std::size_t>(i)) > 0xBF)
            return false;
    }
    if (out)
        out->append(p_, static_cast<std::size_t>(length));
    p_ += length;
    return true;
}

// Does not look at what follows the word: "truex" passes here, and the caller fails on the x,
// where it expects a comma, a bracket or the end.
bool JsonScanner::literal(std::string_view word)
{
    if (static_cast<std::size_t>(end_ - p_) < word.size() || std::memcmp(p_, word.data(), word.size()) != 0)
        return false;
    p_ += word.size();
    return true;
}

// `out` may be set before the token is fully checked, so its value counts only when the result is
// true.
bool JsonScanner::scalar(nlohmann::json* out)
{
    if (p_ == end_)
        return false;
    switch (*p_) {
    case '"': {
        ++p_;
        if (!out)
            return string(nullptr);
        std::string text;
        if (!string(&text))
            return false;
        *out = std::move(text);
        return true;
    }
    case 't':
        if (out)
            *out = true;
        return literal("true");
    case 'f':
        if (out)
            *out = false;
        return literal("false");
    case 'n':
        if (out)
            *out = nullptr;
        return literal("null");
    default:
        return number(out);
    }
}

bool JsonScanner::digits()
{
    const char* start = p_;
    while (p_ != end_ && *p_ >= '0' && *p_ <= '9')
        ++p_;
    return p_ != start;
}

// Integers without sign are unsigned, with a sign signed; one beyond 64 bits, or with a
// fraction or exponent, is a double, and a double that overflows is refused.
bool JsonScanner::number(nlohmann::json* out)
{
    const char* start = p_;
    const bool negative = *p_ == '-';
    if (negative)
        ++p_;
    if (p_ == end_)
        return false;
    // A leading zero stands alone: for "01" the number is 0, and the 1 left over makes the caller
    // fail. In the other branch the first digit is only looked at, and digits then consumes it.
    if (*p_ == '0')
        ++p_;
    else if (*p_ < '1' || *p_ > '9' || !digits())
        return false;
    bool integral = true;
    if (p_ != end_ && *p_ == '.') {
        ++p_;
        if (!digits())
            return false;
        integral = false;
    }
    if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
        ++p_;
        if (p_ != end_ && (*p_ == '+' || *p_ == '-'))
            ++p_;
        if (!digits())
            return false;
        integral = false;
    }
    if (integral) {
        if (negative) {
            std::int64_t value = 0;
            if (std::from_chars(start, p_, value).ec == std::errc()) {
                if (out)
                    *out = value;
                return true;
            }
        } else {
            std::uint64_t value = 0;
            // from_chars fails here only when the number doesn't fit, as the syntax is already
            // checked. 18446744073709551615 stays an integer; one more falls through to the double
            // below.
            if (std::from_chars(start, p_, value).ec == std::errc()) {
                if (out)
                    *out = value;
                return true;
            }
        }
    }
    // strtod needs a terminating NUL, which the text need not have after the number, so the token
    // is copied.
    const std::string token(start, p_);
    const double value = parseDouble(token.c_str());
    // 1e999 overflows to infinity and is refused; a number too small for a double is still finite
    // and passes.
    if (!std::isfinite(value))
        return false;
    if (out)
        *out = value;
    return true;
}

// Stops right after the colon, leaving whitespace before the value to the caller. Because a quote
// is required, a comma before a closing brace is refused.
bool JsonScanner::memberKey(std::string* out)
{
    skipWhitespace();
    if (!take('"') || !string(out))
        return false;
    skipWhitespace();
    return take(':');
}

// Works without recursion, one bit per open container telling whether } or ] must close it. For
// [{"a":1}] the depth goes to 1, then 2; after the 1, the brace and the bracket bring it back to 0
// and the value is complete.
bool JsonScanner::skipValue()
{
    std::bitset<maxDepth> isObject; // of each container open, outermost first
    std::size_t depth = 0;
    for (;;) {
        skipWhitespace();
        if (p_ == end_)
            return false;
        const char c = *p_;
        if (c == '{' || c == '[') {
            // Tested before the bit is written, so the index stays below maxDepth. An empty
            // container one level too deep is refused too.
            if (depth >= maxDepth)
                return false;
            ++p_;
            skipWhitespace();
            // An empty container is already a complete value, so it is never pushed.
            if (!take(c == '{' ? '}' : ']')) {
                isObject[depth++] = c == '{';
                if (c == '{' && !memberKey(nullptr))
                    return false;
                continue;
            }
        } else if (!scalar(nullptr)) {
            return false;
        }
        // A value is complete: close containers until one takes a further value.
        for (;;) {
            if (depth == 0)
                return true;
            skipWhitespace();
            const bool object = isObject[depth - 1];
            if (take(',')) {
                if (object && !memberKey(nullptr))
                    return false;
                // Goes back to read the next value, which must exist: in [1,] the bracket is no
                // scalar and fails.
                break;
            }
            if (!take(object ? '}' : ']'))
                return false;
            --depth;
        }
    }
}

// Needs text that skipValue has accepted and a position on the value's first byte; a leading space
// would be taken for the start of a number or literal. Inside a container only strings and
// brackets matter, and other bytes are passed one by one. Strings are skipped whole, so brackets
// within them don't change the depth.
void JsonScanner::skipCheckedValue()
{
    std::size_t depth = 0;
    do {
        const char c = *p_++;
        if (c == '"') {
            // To the first quote after an even run of backslashes (an odd one escapes it).
            // Most strings are short: a plain loop finds their end before a call would.
            const char* shortEnd = p_ + std::min<std::ptrdiff_t>(end_ - p_, 32);
            while (p_ != shortEnd && *p_ != '"' && *p_ != '\\')
                ++p_;
            if (p_ != shortEnd && *p_ == '"') {
                ++p_;
                // Jumps to the loop's condition, so a string that is itself the value ends the
                // scan, while one inside a container does not.
                continue;
            }
            for (;;) {
                const char* quote = static_cast<const char*>(std::memchr(p_, '"', static_cast<std::size_t>(end_ - p_)));
                const char* run = quote;
                // The run is counted back no further than p_, which never stands in the middle of
                // a run of backslashes.
                while (run > p_ && run[-1] == '\\')
                    --run;
                p_ = quote + 1;
                // In a\"b" the first quote follows one backslash, so the search goes on; in a\\"
                // it follows two, which are one escaped backslash, and the string ends.
                if ((quote - run) % 2 == 0)
                    break;
            }
        } else if (c == '{' || c == '[') {
            ++depth;
        } else if (c == '}' || c == ']') {
            --depth;
        } else if (depth == 0) {
            // A number or a literal: up to the byte that ends it.
            while (p_ != end_
                   && (std::isalnum(static_cast<unsigned char>(*p_)) || *p_ == '.' || *p_ == '+' || *p_ == '-'))
                ++p_;
            return;
        }
    } while (depth > 0);
}

} // namespace qm
