// The decode and encode rules that every record shares, run over each record type.

#include "RecordCases.hpp"

#include "core/Storage/JsonReader.hpp"
#include "core/Storage/JsonWriter.hpp"
#include "support/DecodeFromText.hpp"

#include <gtest/gtest.h>

namespace qm::testing {
namespace {

// The fixture is empty; what varies is the Case parameter, which supplies the Record type, a
// sample() item and the rules() for its keys. Tests edit their own copy of the sample, so they
// don't depend on one another.
template <typename Case> class RecordCoding : public ::testing::Test { };

using AllCases =
    ::testing::Types<TesselPresetCase, QuickLinkItemCase, TextSnippetCase, WorkspaceWindowLayoutCase,
                     WorkspaceAppCommandCase, WorkspaceProfileCase, QuickNotePageCase, OneThingStateCase,
                     CurrencyCacheCase, WorldClockZoneCase>;
TYPED_TEST_SUITE(RecordCoding, AllCases);

TYPED_TEST(RecordCoding, SampleDecodesAndWritesBackTheSameItem)
{
    using Record = typename TypeParam::Record;
    const Json sample = TypeParam::sample();
    const Record record = test::decode<Record>(sample);
    // Comparing the JSON first shows a key that was dropped or renamed, which a comparison of
    // records alone could miss if reading and writing shared the mistake.
    EXPECT_EQ(record.toJson(), sample);
    EXPECT_EQ(throughFile(record), record);
}

TYPED_TEST(RecordCoding, UnknownKeysAreIgnored)
{
    using Record = typename TypeParam::Record;
    Json withExtra = TypeParam::sample();
    withExtra["future_field"] = Json::array({1, 2});
    EXPECT_EQ(test::decode<Record>(withExtra), test::decode<Record>(TypeParam::sample()));
}

TYPED_TEST(RecordCoding, NonObjectFails)
{
    using Record = typename TypeParam::Record;
    for (const Json& bad : {Json(), Json::array(), Json("text"), Json(1)})
        EXPECT_THROW(test::decode<Record>(bad), JsonDecodeError) << bad.dump();
}

TYPED_TEST(RecordCoding, MissingOrNullKeys)
{
    using Record = typename TypeParam::Record;
    const Record full = test::decode<Record>(TypeParam::sample());
    // A required key must fail both when missing and when null. For the other kinds the two inputs
    // must give the same record, and the kinds differ in writing: an optional key stays out, while
    // a key with a default is written back.
    for (const KeyRule& rule : TypeParam::rules()) {
        SCOPED_TRACE(rule.key);
        Json missing = TypeParam::sample();
        missing.erase(rule.key);
        Json null = TypeParam::sample();
        null[rule.key] = nullptr;
        if (rule.presence == Presence::Required) {
            EXPECT_THROW(test::decode<Record>(missing), JsonDecodeError);
            EXPECT_THROW(test::decode<Record>(null), JsonDecodeError);
            continue;
        }
        const Record fromMissing = test::decode<Record>(missing);
        EXPECT_EQ(test::decode<Record>(null), fromMissing);
        // This needs a sample whose value differs from what a missing key gives. With is_freeform
        // false in the preset sample, for instance, dropping the key would also read as false and
        // this line would fail.
        EXPECT_NE(fromMissing, full);
        if (rule.presence == Presence::Optional) {
            // Never written as null: the key is simply left out.
            EXPECT_EQ(fromMissing.toJson(), missing);
            EXPECT_EQ(throughFile(fromMissing), fromMissing);
        } else {
            EXPECT_TRUE(fromMissing.toJson().contains(rule.key));
        }
    }
}

TYPED_TEST(RecordCoding, WrongTypesFail)
{
    using Record = typename TypeParam::Record;
    for (const KeyRule& rule : TypeParam::rules()) {
        for (const Json& wrong : rule.wrongValues) {
            Json item = TypeParam::sample();
            item[rule.key] = wrong;
            EXPECT_THROW(test::decode<Record>(item), JsonDecodeError) << rule.key << " = " << wrong.dump();
        }
    }
}

TYPED_TEST(RecordCoding, EqualityCoversEveryKey)
{
    using Record = typename TypeParam::Record;
    const Json sample = TypeParam::sample();
    const Record base = test::decode<Record>(sample);
    for (const KeyRule& rule : TypeParam::rules()) {
        // Change one value to another of the same type and expect a different record.
        Json changed = sample;
        // The key must be in the sample: operator[] would otherwise insert a null that no branch
        // below changes. Lists and objects must hold an element to erase, and a text must be
        // shorter than its limit, because the added x makes it one character longer.
        Json& value = changed[rule.key];
        // An id or a date has a fixed form that an added x would break, so these two get a whole
        // new value. The new date is one second after the sample's 08:05:09.
        if (rule.key == "id")
            value = "00000000-0000-0000-0000-000000000001";
        else if (rule.key == "updated_at")
            value = "2026-01-31T08:05:10Z";
        else if (value.is_string())
            value = value.template get<std::string>() + "x";
        else if (value.is_boolean())
            value = !value.template get<bool>();
        else if (value.is_number())
            value = value.template get<double>() + 1;
        else if (value.is_array())
            value.erase(value.begin());
        else if (value.is_object())
            value.erase(value.begin());
        EXPECT_NE(test::decode<Record>(changed), base) << rule.key;
    }
}

// A text of its limit in characters (here two-byte ones) is kept; one more fails the record.
TYPED_TEST(RecordCoding, TextsAreHeldToTheirLimits)
{
    using Record = typename TypeParam::Record;
    for (const KeyRule& rule : TypeParam::rules()) {
        if (rule.maxLength == 0)
            continue;
        SCOPED_TRACE(rule.key + " up to " + std::to_string(rule.maxLength));
        // For a list the limit holds for a single entry, so the long text is put beside a short
        // one and must be judged by its own length.
        const bool list = TypeParam::sample()[rule.key].is_array();
        const auto withText = [&](qsizetype length) {
            std::string text;
            // A limit of 100 gives 100 characters but 200 bytes in UTF-8, so a decoder that
            // counted bytes would refuse a text that must be kept.
            for (qsizetype i = 0; i < length; ++i)
                text += "\u00e9";
            Json item = TypeParam::sample();
            item[rule.key] = list ? Json::array({"short", text}) : Json(text);
            return item;
        };
        const Record longest = test::decode<Record>(withText(rule.maxLength));
        EXPECT_EQ(throughFile(longest), longest);
        EXPECT_THROW(test::decode<Record>(withText(rule.maxLength + 1)), JsonDecodeError);
    }
}

// The tests of this suite use the updatedAt member directly, so a Case whose Record lacks it would
// not compile here.
template <typename Case> class StampedRecordCoding : public ::testing::Test { };
using StampedCases = ::testing::Types<TesselPresetCase, QuickLinkItemCase, TextSnippetCase, WorkspaceProfileCase,
                                      QuickNotePageCase, OneThingStateCase, CurrencyCacheCase, WorldClockZoneCase>;
TYPED_TEST_SUITE(StampedRecordCoding, StampedCases);

template <typename Case> class IdentifiedRecordCoding : public ::testing::Test { };
using IdentifiedCases = ::testing::Types<TesselPresetCase, QuickLinkItemCase, TextSnippetCase, WorkspaceProfileCase,
                                         QuickNotePageCase, WorldClockZoneCase>;
TYPED_TEST_SUITE(IdentifiedRecordCoding, IdentifiedCases);

TYPED_TEST(StampedRecordCoding, DatesKeepWholeSecondsAndAcceptAnOffset)
{
    using Record = typename TypeParam::Record;
    Json item = TypeParam::sample();
    // 10:05:09 at two hours ahead of UTC is 08:05:09Z, the sample's instant, so the records are
    // equal and the offset is gone after writing.
    item["updated_at"] = "2026-01-31T10:05:09+02:00";
    const Record record = test::decode<Record>(item);
    EXPECT_EQ(record, test::decode<Record>(TypeParam::sample()));
    EXPECT_EQ(record.toJson()["updated_at"], kDate);

    // A fraction in memory is dropped on writing, so the copy read back differs.
    Record stamped = record;
    stamped.updatedAt = stamped.updatedAt.addMSecs(250);
    EXPECT_NE(stamped, record);
    EXPECT_EQ(stamped.toJson()["updated_at"], kDate);
    EXPECT_EQ(throughFile(stamped), record);
}

TYPED_TEST(IdentifiedRecordCoding, UuidsReadInAnyCaseAndWriteUpperCase)
{
    using Record = typename TypeParam::Record;
    Json item = TypeParam::sample();
    item["id"] = kUuidLower;
    const Record lower = test::decode<Record>(item);
    EXPECT_EQ(lower, test::decode<Record>(TypeParam::sample()));
    EXPECT_EQ(lower.toJson()["id"], kUuidUpper);
    item["id"] = "6f9619FF-8b86-D011-b42d-00C04fc964FF";
    EXPECT_EQ(test::decode<Record>(item), lower);
}

} // namespace
} // namespace qm::testing
