#include "core/Storage/JsonDocument.hpp"
#include "core/Storage/JsonParser.hpp"
#include "support/SameJson.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

using namespace qm;
using Json = nlohmann::json;

namespace {

std::string nested(std::size_t depth, const std::string& open, const std::string& inner, const std::string& close)
{
    std::string text;
    for (std::size_t i = 0; i < depth; ++i)
        text += open;
    text += inner;
    for (std::size_t i = 0; i < depth; ++i)
        text += close;
    return text;
}

} // namespace

// The parser stands in for nlohmann::json::parse: what one takes the other takes, as the
// same value, and what one refuses the other refuses (the json_parse fuzzer tries the rest),
// but for the depth rule, which only ours has. The check of a document read in place agrees.
TEST(JsonParser, ReadsExactlyWhatTheReferenceParserReads)
{
    const std::string cases[] = {
        // accepted
        "{}",
        "[]",
        " \t\r\n[ 1 , 2 ]\n",
        "0",
        "-0",
        "-0.0",
        "1.5e3",
        "1E-2",
        "1e-400",
        "18446744073709551615",
        "18446744073709551616",
        "-9223372036854775808",
        "-9223372036854775809",
        "123456789012345678901234567890",
        R"("a\"\\\/\b\f\n\r\t\u00e9\u0000\uD83D\uDE00")",
        "\"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\"",
        R"({"b":1,"a":[true,false,null],"b":{"c":"last wins"}})",
        "\xEF\xBB\xBF{\"bom\":1}",
        std::string("{}\0trailing", 11),
        "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]",
        // refused
        "",
        " ",
        "{",
        "[1,]",
        "{\"a\":1,}",
        "01",
        "-",
        "1.",
        ".5",
        "1e",
        "+1",
        "1e400",
        "-1e400",
        "NaN",
        "tru",
        "nul",
        "\"\x01\"",
        "\"unterminated",
        R"("\x")",
        R"("\u12")",
        R"("\uD83D")",
        R"("\uDE00")",
        R"("\uD83D\u0041")",
        "\"\xC0\xAF\"",
        "\"\xED\xA0\x80\"",
        "\"\xF4\x90\x80\x80\"",
        "\"\x80\"",
        "\xEF\xBB{}",
        "{} x",
        std::string("\0{}", 3),
        "[1 2]",
        "{\"a\" 1}",
        "{1:2}",
        "//c\n{}",
        // at the depth limit and past it
        nested(JsonParser::maxDepth, "[", "", "]"),
        nested(JsonParser::maxDepth - 1, "{\"a\":", "[1]", "}"),
        nested(JsonParser::maxDepth + 1, "[", "", "]"),
        nested(JsonParser::maxDepth, "{\"a\":", "{}", "}"),
        nested(JsonParser::maxDepth, "[", "[1,", "]"),
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(Json(text).dump(-1, ' ', true, Json::error_handler_t::replace));
        const Json reference = Json::parse(text, nullptr, /*allow_exceptions=*/false);
        const bool takes =
            !reference.is_discarded() && test::nestingDepth(reference, JsonParser::maxDepth) <= JsonParser::maxDepth;
        const auto ours = JsonParser::parse(text);
        ASSERT_EQ(ours.has_value(), takes);
        EXPECT_EQ(JsonDocument(QByteArray::fromStdString(text)).isValid(), takes);
        if (ours) {
            EXPECT_TRUE(test::sameJson(*ours, reference)) << ours->dump() << " vs " << reference.dump();
        }
    }
}

// Nesting up to the limit is read; one level more is refused wherever it starts, and a
// file of nothing but brackets is refused at the bracket past the limit, not read whole.
TEST(JsonParser, NestingBeyondTheLimitIsRefused)
{
    struct Case {
        const char* name;
        std::string text;
        bool read;
    };
    const Case cases[] = {
        {"arrays at the limit", nested(JsonParser::maxDepth, "[", "", "]"), true},
        {"objects at the limit", nested(JsonParser::maxDepth, "{\"k\":", "null", "}"), true},
        {"siblings each at the limit",
         "[" + nested(JsonParser::maxDepth - 1, "[", "", "]") + "," + nested(JsonParser::maxDepth - 1, "[", "", "]") + "]",
         true},
        {"arrays one past", nested(JsonParser::maxDepth + 1, "[", "", "]"), false},
        {"mixed one past", nested((JsonParser::maxDepth + 1) / 2, "{\"k\":[", "{}", "]}"), false},
        {"an empty container one past", nested(JsonParser::maxDepth, "[", "{}", "]"), false},
        {"63 MB of open brackets", std::string(63 * 1024 * 1024, '['), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto parsed = JsonParser::parse(c.text);
        EXPECT_EQ(parsed.has_value(), c.read);
        EXPECT_EQ(JsonDocument(QByteArray::fromStdString(c.text)).isValid(), c.read);
        if (parsed) {
            EXPECT_EQ(test::nestingDepth(*parsed, JsonParser::maxDepth + 1), JsonParser::maxDepth);
        }
    }
}
