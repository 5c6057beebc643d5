#include "core/Storage/JsonParser.hpp"

#include <nlohmann/json.hpp>

#include <array>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <locale.h>

namespace qm {
namespace {

using Json = nlohmann::json;

// strtod in the C locale, whatever the process's numeric locale.
double parseDouble(const char* text)
{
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
    for (int c = 0x20; c < 0x80; ++c)
        table[static_cast<std::size_t>(c)] = c != '"' && c != '\\';
    return table;
}();

class Parser {
public:
    Parser(const char* begin, const char* end) : p_(begin), end_(end) { }

    bool document(Json& root)
    {
        if (remaining() >= 1 && byte(0) == 0xEF) {
            if (remaining() < 3 || byte(1) != 0xBB || byte(2) != 0xBF)
                return false;
            p_ += 3;
        }
        Json* slot = &root;
        for (;;) {
            skipWhitespace();
            if (p_ == end_)
                return false;
            const char c = *p_;
            if (c == '{' || c == '[') {
                if (stack_.size() >= JsonParser::maxDepth)
                    return false;
                ++p_;
                *slot = c == '{' ? Json::object() : Json::array();
                skipWhitespace();
                if (p_ != end_ && *p_ == (c == '{' ? '}' : ']')) {
                    ++p_;
                } else {
                    stack_.push_back(slot);
                    slot = c == '{' ? member(*slot) : element(*slot);
                    if (!slot)
                        return false;
                    continue;
                }
            } else if (!scalar(*slot)) {
                return false;
            }
            // A value is complete: close containers until one takes a further value.
            slot = nullptr;
            while (!slot) {
                skipWhitespace();
                if (stack_.empty())
                    return p_ == end_ || *p_ == '\0'; // the reference parser stops at a NUL
                if (p_ == end_)
                    return false;
                Json& container = *stack_.back();
                const bool isObject = container.is_object();
                if (*p_ == ',') {
                    ++p_;
                    slot = isObject ? member(container) : element(container);
                    if (!slot)
                        return false;
                } else if (*p_ == (isObject ? '}' : ']')) {
                    ++p_;
                    stack_.pop_back();
                } else {
                    return false;
                }
            }
        }
    }

private:
    std::size_t remaining() const { return static_cast<std::size_t>(end_ - p_); }
    unsigned char byte(std::size_t offset) const { return static_cast<unsigned char>(p_[offset]); }

    void skipWhitespace()
    {
        while (p_ != end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t'))
            ++p_;
    }

    // The slot for the next member's value: a duplicate key's value is replaced, so the
    // last one wins.
    Json* member(Json& object)
    {
        skipWhitespace();
        if (p_ == end_ || *p_ != '"')
            return nullptr;
        ++p_;
        std::string key;
        if (!string(key))
            return nullptr;
        skipWhitespace();
        if (p_ == end_ || *p_ != ':')
            return nullptr;
        ++p_;
        // Stored files list their keys in order, so a new key almost always goes last.
        auto& members = object.get_ref<Json::object_t&>();
        if (members.empty() || members.rbegin()->first < key)
            return &members.emplace_hint(members.end(), std::move(key), Json())->second;
        Json& slot = members[std::move(key)];
        slot = Json();
        return &slot;
    }

    // The array only grows once the element before is complete, so the slot stays put.
    static Json* element(Json& array)
    {
        auto& elements = array.get_ref<Json::array_t&>();
        elements.emplace_back();
        return &elements.back();
    }

    bool scalar(Json& slot)
    {
        switch (*p_) {
        case '"': {
            ++p_;
            std::string text;
            if (!string(text))
                return false;
            slot = std::move(text);
            return true;
        }
        case 't':
            slot = true;
            return literal("true");
        case 'f':
            slot = false;
            return literal("false");
        case 'n':
            slot = nullptr;
            return literal("null");
        default:
            return number(slot);
        }
    }

    bool literal(std::string_view word)
    {
        if (remaining() < word.size() || std::memcmp(p_, word.data(), word.size()) != 0)
            return false;
        p_ += word.size();
        return true;
    }

    // After the opening quote; leaves p_ after the closing one.
    bool string(std::string& out)
    {
        for (;;) {
            const char* run = p_;
            while (p_ != end_ && kPlain[static_cast<unsigned char>(*p_)])
                ++p_;
            out.append(run, p_);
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

    bool escape(std::string& out)
    {
        ++p_;
        if (p_ == end_)
            return false;
        const char c = *p_++;
        switch (c) {
        case '"':
        case '\\':
        case '/':
            out.push_back(c);
            return true;
        case 'b':
            out.push_back('\b');
            return true;
        case 'f':
            out.push_back('\f');
            return true;
        case 'n':
            out.push_back('\n');
            return true;
        case 'r':
            out.push_back('\r');
            return true;
        case 't':
            out.push_back('\t');
            return true;
        case 'u':
            break;
        default:
            return false;
        }
        int unit = hexQuad();
        if (unit < 0 || (unit >= 0xDC00 && unit <= 0xDFFF))
            return false;
        char32_t codePoint = static_cast<char32_t>(unit);
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            if (remaining() < 2 || p_[0] != '\\' || p_[1] != 'u')
                return false;
            p_ += 2;
            const int low = hexQuad();
            if (low < 0xDC00 || low > 0xDFFF)
                return false;
            codePoint =
                0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (static_cast<char32_t>(low) - 0xDC00);
        }
        appendUtf8(out, codePoint);
        return true;
    }

    int hexQuad()
    {
        if (remaining() < 4)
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

    // One well-formed UTF-8 sequence of two to four bytes (RFC 3629: no overlong forms,
    // no surrogates, nothing past U+10FFFF), copied as it is.
    bool multiByte(std::string& out)
    {
        const unsigned char lead = byte(0);
        std::size_t length;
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
        if (remaining() < length || byte(1) < low || byte(1) > high)
            return false;
        for (std::size_t i = 2; i < length; ++i) {
            if (byte(i) < 0x80 || byte(i) > 0xBF)
                return false;
        }
        out.append(p_, length);
        p_ += length;
        return true;
    }

    bool digits()
    {
        const char* start = p_;
        while (p_ != end_ && *p_ >= '0' && *p_ <= '9')
            ++p_;
        return p_ != start;
    }

    // Integers without sign are unsigned, with a sign signed; one beyond 64 bits, or with a
    // fraction or exponent, is a double, and a double that overflows is refused.
    bool number(Json& slot)
    {
        const char* start = p_;
        const bool negative = *p_ == '-';
        if (negative)
            ++p_;
        if (p_ == end_)
            return false;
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
                    slot = value;
                    return true;
                }
            } else {
                std::uint64_t value = 0;
                if (std::from_chars(start, p_, value).ec == std::errc()) {
                    slot = value;
                    return true;
                }
            }
        }
        const std::string token(start, p_);
        const double value = parseDouble(token.c_str());
        if (!std::isfinite(value))
            return false;
        slot = value;
        return true;
    }

    const char* p_;
    const char* end_;
    std::vector<Json*> stack_;
};

} // namespace

std::optional<nlohmann::json> JsonParser::parse(std::string_view text)
{
    Json root;
    Parser parser(text.data(), text.data() + text.size());
    if (!parser.document(root))
        return std::nullopt;
    return root;
}

} // namespace qm
