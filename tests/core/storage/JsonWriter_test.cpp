/*
 * Pins down the text the JSON writers produce and how strictly the readers take values back. The
 * tree writer is compared with literal strings, and the sink that writes records directly is then
 * held to the tree writer's output, so a change of format has to be made in both. The reader and
 * date cases check mostly what must be refused.
 */
#include "core/Storage/IsoDate.hpp"
#include "core/Storage/JsonReader.hpp"
#include "core/Storage/JsonTextSink.hpp"
#include "core/Storage/JsonWriter.hpp"
#include "core/Storage/QuickLinkItem.hpp"
#include "core/Storage/VersionedPayload.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace qm;

TEST(JsonWriter, PrettySortedEscapedHouseForm)
{
    // The keys are given out of order on purpose, since the output must be sorted. The expected
    // text also has a space before each colon, escapes every slash and keeps the empty object on
    // one line.
    nlohmann::json v = {
        {"zeta", 1}, {"alpha", "a/b"}, {"list", {1, 2.5, true, nullptr}}, {"empty", nlohmann::json::object()}};
    const QByteArray text = JsonWriter::pretty(v);
    EXPECT_EQ(
        text.toStdString(),
        "{\n  \"alpha\" : \"a\\/b\",\n  \"empty\" : {},\n  \"list\" : [\n    1,\n    2.5,\n    true,\n    null\n  ],\n"
        "  \"zeta\" : 1\n}");
    EXPECT_EQ(JsonWriter::compact(nlohmann::json::array({"file:///tmp/x"})).toStdString(),
              "[\"file:\\/\\/\\/tmp\\/x\"]");
}

TEST(JsonWriter, NumbersAndRefusals)
{
    // A whole double loses its fraction, so it reads back as an integer.
    EXPECT_EQ(JsonWriter::compact(nlohmann::json(10.0)).toStdString(), "10");
    EXPECT_EQ(JsonWriter::compact(nlohmann::json(0.1)).toStdString(), "0.1");
    // Non-ASCII text stays as UTF-8, while control characters are escaped, by a short form where
    // there is one.
    EXPECT_EQ(JsonWriter::compact(nlohmann::json("é\n\x01")).toStdString(), "\"é\\n\\u0001\"");
    // Starts as true so that the check below proves the writer cleared it; JSON has no form for
    // infinity.
    bool ok = true;
    JsonWriter::compact(nlohmann::json(std::numeric_limits<double>::infinity()), &ok);
    EXPECT_FALSE(ok);
}

// Records written straight into the text give the very bytes their tree gives.
TEST(JsonTextSink, WritesWhatTheTreeWriterWrites)
{
    QList<QuickLinkItem> links;
    const QStringList titles = {QStringLiteral("Plain"), QStringLiteral("Straße \u65e5\u672c \U0001F600"),
                                QStringLiteral("quote \" back\\ slash/ tab\t nl\n bell\x07"), QString()};
    for (qsizetype i = 0; i < titles.size(); ++i) {
        QuickLinkItem link;
        link.id = QUuid::createUuid();
        link.title = titles[i];
        link.target = QStringLiteral("https://example.org/search?q={query}&n=%1").arg(i);
        link.category = QStringLiteral("Web");
        // Odd items get a hotkey and even ones keep the default, so both forms of the record are
        // compared.
        if (i % 2)
            link.hotkey = QStringLiteral("\u2303\u2325K");
        link.isSearchTemplate = i % 2 == 0;
        link.updatedAt = IsoDate::nowUtc();
        links << link;
    }
    const QDateTime stamp = IsoDate::nowUtc();
    for (const bool pretty : {true, false}) {
        // The empty list is a case of its own, as a writer that opens and closes arrays itself can
        // easily lay it out differently.
        for (const QList<QuickLinkItem>& items : {links, QList<QuickLinkItem>()}) {
            const VersionedPayload<QuickLinkItem> payload{1, stamp, items};
            JsonTextSink text(pretty);
            ASSERT_TRUE(payload.write(text));
            const nlohmann::json tree = payload.toJson();
            EXPECT_EQ(text.text(), pretty ? JsonWriter::pretty(tree) : JsonWriter::compact(tree));
        }
    }
}

TEST(JsonReader, StrictTypes)
{
    const auto doc = json::parse(R"({"i":3,"f":3.5,"g":3.0,"big":123456789012345678901234,"s":"x","b":true,"n":null})");
    ASSERT_TRUE(doc);
    EXPECT_EQ(json::toInt64((*doc)["i"], "i"), 3);
    // A number with a fraction part of zero counts as an integer; 3.5 is refused rather than
    // rounded.
    EXPECT_EQ(json::toInt64((*doc)["g"], "g"), 3);
    EXPECT_THROW(json::toInt64((*doc)["f"], "f"), JsonDecodeError);
    EXPECT_THROW(json::toInt64((*doc)["big"], "big"), JsonDecodeError);
    // Just past either end of the 64-bit range.
    for (const char* text : {"9223372036854775808", "18446744073709551615", "-9223372036854775809", "1e19"})
        EXPECT_THROW(json::toInt64(*json::parse(text), "n"), JsonDecodeError) << text;
    // Both ends of the range are accepted. As a double, the refused -9223372036854775809 would
    // round to exactly -2^63, so a range check on the double alone would let it in.
    EXPECT_EQ(json::toInt64(*json::parse("9223372036854775807"), "n"), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(json::toInt64(*json::parse("-9223372036854775808"), "n"), std::numeric_limits<std::int64_t>::min());
    EXPECT_THROW(json::toInt64((*doc)["s"], "s"), JsonDecodeError);
    EXPECT_THROW(json::toBool((*doc)["i"], "i"), JsonDecodeError);
    // A null member and a missing one look the same to a caller of optionalMember, while
    // requiredMember throws on null.
    EXPECT_EQ(json::optionalMember(*doc, "n"), nullptr);
    EXPECT_EQ(json::optionalMember(*doc, "missing"), nullptr);
    EXPECT_THROW(json::requiredMember(*doc, "n"), JsonDecodeError);
    EXPECT_FALSE(json::parse("{\"a\":1} trailing"));
    EXPECT_FALSE(json::parse(""));
}

TEST(IsoDate, WholeSecondsUtcOnly)
{
    const auto d = IsoDate::parse(u"2026-01-31T08:05:09Z");
    ASSERT_TRUE(d);
    EXPECT_EQ(IsoDate::format(*d), "2026-01-31T08:05:09Z");
    // The offset is applied, not kept: 10:05:09 at +02:00 is written as 08:05:09Z.
    EXPECT_EQ(IsoDate::format(*IsoDate::parse(u"2026-01-31T10:05:09+02:00")), "2026-01-31T08:05:09Z");
    for (const char16_t* bad : {u"2026-01-31T08:05:09.5Z", u"2026-01-31 08:05:09Z", u"2026-02-30T08:05:09Z",
                                u"2026-01-31T08:05:09", u"", u"yesterday"}) {
        EXPECT_FALSE(IsoDate::parse(bad)) << QString::fromUtf16(bad).toStdString();
    }
}
