#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <string>
#include <string_view>

namespace qm {

// The grammar of a JSON text (RFC 8259, UTF-8) exactly as nlohmann::json::parse takes it,
// token by token over a span of bytes. The parser that builds a tree (JsonParser) and the
// reader that reads in place (JsonDocument) both scan with it, so both take the same texts.
// One rule of its own: arrays and objects nest at most `maxDepth` deep ("[]" has depth 1).
class JsonScanner {
public:
    static constexpr std::size_t maxDepth = 256;

    JsonScanner(const char* begin, const char* end) : p_(begin), end_(end) { }

    const char* position() const { return p_; }
    bool atEnd() const { return p_ == end_; }
    // The byte at the position; only when not at the end.
    char peek() const { return *p_; }
    void advance() { ++p_; }
    // To a later byte of the span.
    void moveTo(const char* position) { p_ = position; }
    // Takes `c` when it is the next byte.
    bool take(char c);

    // A byte-order mark at the start is passed over; false for a broken one.
    bool skipByteOrderMark();
    void skipWhitespace();
    // After a complete value: only the end, or a NUL (where the reference parser stops).
    bool atDocumentEnd();

    // After the opening quote, to after the closing one; the text, unescaped, is appended to
    // `out` unless it is null.
    bool string(std::string* out);
    // A string, number, true, false or null into `out` unless it is null.
    bool scalar(nlohmann::json* out);
    // An object member's key and its colon, from the key's opening quote on.
    bool memberKey(std::string* out);
    // One whole value, checked and not built, with nothing nested deeper than `maxDepth`
    // counted from here.
    bool skipValue();
    // One whole value already known to be well formed, from its first byte, passed over
    // without checking it again.
    void skipCheckedValue();

private:
    bool literal(std::string_view word);
    bool escape(std::string* out);
    int hexQuad();
    bool multiByte(std::string* out);
    bool digits();
    bool number(nlohmann::json* out);

    const char* p_;
    const char* end_;
};

} // namespace qm
