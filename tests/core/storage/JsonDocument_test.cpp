#include "core/Storage/JsonDocument.hpp"
#include "core/Storage/JsonReader.hpp"
#include "core/Storage/JsonRoom.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

using namespace qm;

// Read in place, a document gives what the tree of it gives: the last of a repeated name,
// names equal once unescaped, members in the tree's order, every element of an array.
TEST(JsonDocument, ReadInPlaceItGivesWhatItsTreeGives)
{
    const std::string text = R"( {"b": [1, "two", {"c": null}, [], -3.5e2],
        "\u0061": {"x": 1, "x": 2, "\u00e9": true, "A": "\"q\\"},
        "a": {"z": 0, "x": "first", "y": [], "x": "last"}, "e": {}} )";
    const nlohmann::json tree = nlohmann::json::parse(text);
    JsonDocument document(QByteArray::fromStdString(text));
    ASSERT_TRUE(document.isValid());
    const JsonObject root = json::requireObject(document.root(), "root");
    EXPECT_EQ(root.size(), 4);

    std::vector<nlohmann::json> elements;
    for (const JsonValue& element : json::requireArray(*root.find("b"), "b"))
        elements.push_back(element.scalar());
    EXPECT_EQ(json::requireArray(*root.find("b"), "b").size(), 5);
    EXPECT_EQ(elements,
              (std::vector<nlohmann::json>{1, "two", nlohmann::json::object(), nlohmann::json::array(), -350.0}));

    for (const char* name : {"a", "e"}) {
        SCOPED_TRACE(name);
        const JsonObject object = json::requireObject(*root.find(name), name);
        nlohmann::json read = nlohmann::json::object();
        object.forEachMember([&](const std::string& key, const JsonValue& value) {
            EXPECT_TRUE(read.empty() || read.rbegin().key() < key) << "out of order: " << key;
            read[key] = value.scalar();
        });
        nlohmann::json expected = tree[name];
        for (auto& [key, value] : expected.items())
            value =
                value.is_structured() ? (value.is_array() ? nlohmann::json::array() : nlohmann::json::object()) : value;
        EXPECT_EQ(read, expected);
    }
    EXPECT_EQ(json::requireObject(*root.find("a"), "a").find("x")->scalar(), "last");
    EXPECT_FALSE(root.find("missing"));
    EXPECT_THROW(json::requireObject(*root.find("b"), "b"), JsonDecodeError);
}

// What a document may build is charged to its room before it is built: a list or map
// holding more than is left is refused whole, and a part with a room of its own (a backup's
// part, bound for one file) takes from that room alone.
TEST(JsonDocument, ListsAndMapsTakeFromTheRoomOfTheirFile)
{
    const QByteArray text = R"({"list": [1, 2, 3, 4], "map": {"a": 1, "b": 2}})";
    JsonDocument document(text, 40);
    const JsonObject root = json::requireObject(document.root(), "root");
    EXPECT_NO_THROW(json::requireList(*root.find("list"), "list", 10));
    EXPECT_THROW(json::requireMap(*root.find("map"), "map", 10), JsonDecodeError);
    JsonRoom part(20);
    EXPECT_NO_THROW(json::requireMap(root.find("map")->within(part), "map", 10));

    JsonDocument smaller(text, 39);
    EXPECT_THROW(json::requireList(*json::requireObject(smaller.root(), "root").find("list"), "list", 10),
                 JsonDecodeError);
}
