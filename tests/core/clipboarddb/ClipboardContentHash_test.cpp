/*
 * Pins the hash that identifies clipboard content, the stored names of the item kinds, and item
 * equality. The hash is SHA-256 over five fields in a fixed order: kind, text, image, file URLs
 * and colour. Each is written as its length in UTF-8 bytes, a colon and the value, with "|"
 * between fields. The table spells out these preimages and hashes them with a helper, while one
 * literal digest checks the result independently of that helper.
 */
#include "ClipboardTestSupport.hpp"

#include "core/Storage/ClipboardDB.hpp"
#include "core/Storage/JsonReader.hpp"

#include <QCryptographicHash>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace qm;

namespace {

// Hashes the UTF-8 bytes and gives lower-case hex, the form computeContentHash has to match.
QString sha256(const QString& text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex());
}

// 64 hex digits; with "bytes:" in front they make the 70 in the image row's length prefix.
const QString kDigest = QStringLiteral("9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08");

struct HashCase {
    const char* name;
    ClipboardItemKind kind;
    std::optional<QString> text;
    std::optional<QString> imagePath;
    std::optional<QString> digest;
    QList<QUrl> urls;
    std::optional<QString> color;
    // The text expected to go into the hash, not the hash itself, so a row can be read and worked
    // out by hand.
    QString preimage;
};

TEST(ClipboardContentHash, PreimageTable)
{
    // Lengths count bytes after conversion: é takes 2 and 😀 takes 4, hence 6, and ß becomes SS,
    // hence 2. The two file URLs are 21 and 9 bytes with one line feed between them, which gives
    // 31.
    const HashCase cases[] = {
        {"plain text", ClipboardItemKind::text, u"abc"_qs, {}, {}, {}, {}, u"4:text|3:abc|0:|0:|0:"_qs},
        {"text keeps its case", ClipboardItemKind::text, u"ABC"_qs, {}, {}, {}, {}, u"4:text|3:ABC|0:|0:|0:"_qs},
        {"absent text is empty", ClipboardItemKind::text, {}, {}, {}, {}, {}, u"4:text|0:|0:|0:|0:"_qs},
        {"colour upper-cased, text not",
         ClipboardItemKind::color,
         u"#ff8800"_qs,
         {},
         {},
         {},
         u"#ff8800"_qs,
         u"5:color|7:#ff8800|0:|0:|7:#FF8800"_qs},
        {"colour full upper case", ClipboardItemKind::color, {}, {}, {}, {}, u"ß"_qs, u"5:color|0:|0:|0:|2:SS"_qs},
        {"image by digest",
         ClipboardItemKind::image,
         {},
         u"/b/x.png"_qs,
         kDigest,
         {},
         {},
         u"5:image|0:|70:bytes:"_qs + kDigest + u"|0:|0:"_qs},
        {"image by path", ClipboardItemKind::image, {}, u"/b/x.png"_qs, {}, {}, {}, u"5:image|0:|8:/b/x.png|0:|0:"_qs},
        {"empty digest falls back to the path",
         ClipboardItemKind::image,
         {},
         u"/b/x.png"_qs,
         u""_qs,
         {},
         {},
         u"5:image|0:|8:/b/x.png|0:|0:"_qs},
        {"file URLs joined by line feeds, percent-encoded",
         ClipboardItemKind::files,
         {},
         {},
         {},
         {QUrl::fromLocalFile(u"/tmp/a b.txt"_qs), QUrl::fromLocalFile(u"/c"_qs)},
         {},
         u"5:files|0:|0:|31:file:///tmp/a%20b.txt\nfile:///c|0:"_qs},
        {"lengths in UTF-8 bytes", ClipboardItemKind::text, u"é😀"_qs, {}, {}, {}, {}, u"4:text|6:é😀|0:|0:|0:"_qs},
    };
    for (const HashCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ClipboardDB::computeContentHash(c.kind, c.text, c.imagePath, c.digest, c.urls, c.color),
                  sha256(c.preimage));
    }
}

TEST(ClipboardContentHash, KnownDigestAndFieldBoundaries)
{
    // The preimage is "4:text|3:abc|0:|0:|0:", as in the table's first row. A literal digest would
    // also catch a mistake shared by the code and the helper.
    EXPECT_EQ(ClipboardDB::computeContentHash(ClipboardItemKind::text, u"abc"_qs, {}, {}, {}, {}),
              u"bdb0ec5d33dcedb573f1cdbd4ae26e515ba6592293081fd3e981f4468f8e7304"_qs);
    // Length prefixes keep the split between fields part of the identity.
    EXPECT_NE(ClipboardDB::computeContentHash(ClipboardItemKind::text, u"ab"_qs, u""_qs, {}, {}, {}),
              ClipboardDB::computeContentHash(ClipboardItemKind::text, u"a"_qs, u"b"_qs, {}, {}, {}));
    // The text imitates a field boundary: "5:x|1:y|0:" against "1:x|1:y". The length in front, 5
    // or 1, keeps the two apart.
    EXPECT_NE(ClipboardDB::computeContentHash(ClipboardItemKind::text, u"x|1:y"_qs, {}, {}, {}, {}),
              ClipboardDB::computeContentHash(ClipboardItemKind::text, u"x"_qs, u"y"_qs, {}, {}, {}));
}

TEST(ClipboardItemKind, RawValuesInDeclarationOrder)
{
    QStringList raw;
    for (ClipboardItemKind kind : allClipboardItemKinds) {
        raw.push_back(rawValue(kind));
        // Each kind must survive the way to text and back, both as a raw string and as JSON.
        EXPECT_EQ(clipboardItemKindFromRaw(rawValue(kind)), kind);
        EXPECT_EQ(clipboardItemKindFromJson(toJson(kind)), kind);
    }
    EXPECT_EQ(raw, (QStringList{u"text"_qs, u"image"_qs, u"files"_qs, u"color"_qs}));
    // Names are matched exactly, including case, and an unknown one gives an empty result.
    for (const char* other : {"Text", "", "colour", "file"})
        EXPECT_FALSE(clipboardItemKindFromRaw(QString::fromLatin1(other))) << other;
    // The JSON reader throws where the raw lookup returns nothing, for an unknown name as well as
    // for a value that is not a string.
    EXPECT_THROW(clipboardItemKindFromJson(nlohmann::json("TEXT")), JsonDecodeError);
    EXPECT_THROW(clipboardItemKindFromJson(nlohmann::json(1)), JsonDecodeError);
}

TEST(ClipboardItem, EqualityAndHashCoverEveryField)
{
    ClipboardItem a;
    a.id = QUuid::createUuid();
    a.textContent = u"x"_qs;
    a.createdAt = clipboardtest::at(1);
    a.contentHash = u"h"_qs;
    ClipboardItem b = a;
    EXPECT_EQ(a, b);
    // Equal items must hash alike. The unequal pairs below are compared with the operator alone,
    // since different items may share a hash.
    EXPECT_EQ(qHash(a), qHash(b));
    b.isPinned = true;
    EXPECT_NE(a, b);
    // Starting again from a copy keeps the difference to a single field, so each check covers that
    // field alone.
    b = a;
    b.fileURLs = {QUrl(u"file:///x"_qs)};
    EXPECT_NE(a, b);
    b = a;
    b.sourceAppBundleID = u""_qs; // present but empty differs from absent
    EXPECT_NE(a, b);
}

} // namespace
