/*
 * Checks how clipboard types and their bytes become text, local file URLs, an image type and a
 * concealed verdict, and how file URLs become clipboard types again. Most cases go through one
 * small helper that adds each type together with its bytes, after which the accessors are asked
 * for their answer. A type that was offered but not read is modelled by appending its name to the
 * list of types alone, with no bytes stored. That split between names and bytes matters because
 * concealment and image choice go by names, while text and file URLs need the bytes.
 */
#include "platform/ClipboardContents.hpp"

#include <gtest/gtest.h>

using namespace qm;

namespace {

// Entries are added in the order given, which lets a case place a lesser type first and show that
// rank, not position, decides. The bytes come from C strings, so an entry ends at its first NUL.
ClipboardContents with(std::initializer_list<std::pair<const char*, QByteArray>> entries)
{
    ClipboardContents contents;
    for (const auto& [type, bytes] : entries)
        contents.add(QString::fromLatin1(type), bytes);
    return contents;
}

TEST(ClipboardContents, TextComesFromTheBestTextTypeRead)
{
    struct Case {
        ClipboardContents contents;
        std::optional<QString> text;
    };
    // STRING holds Latin-1, where é is the single byte E9, while UTF8_STRING holds it as C3 A9;
    // both must decode to the same text. In the third case the plain type is listed first, yet the
    // one tagged with a charset wins. An expected QString() is an optional that holds an empty
    // text, unlike nullopt, which stands for no text type at all.
    const Case cases[] = {
        {with({{"STRING", "caf\xe9"}, {"UTF8_STRING", "caf\xc3\xa9"}}), QStringLiteral("café")},
        {with({{"STRING", "caf\xe9"}}), QStringLiteral("café")},
        {with({{"text/plain", "plain"}, {"text/plain;charset=utf-8", "tagged"}}), QStringLiteral("tagged")},
        {with({{"UTF8_STRING", ""}}), QString()},
        {with({{"text/html", "<b>x</b>"}}), std::nullopt},
        {ClipboardContents{}, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.contents.text(), c.text) << c.contents.types.join(u',').toStdString();
    }
    EXPECT_TRUE(with({{"UTF8_STRING", ""}}).text().has_value()) << "an empty text is still a text";
}

TEST(ClipboardContents, FileURLsAreTheLocalFilesOfTheURIList)
{
    // The comment line and the web address drop out, %20 is decoded to a blank, and the CRLF
    // endings leave no trace in the paths.
    const auto listed = with({{"text/uri-list",
                               "# comment\r\nfile:///tmp/a%20b.txt\r\nhttps://example.org/\r\n"
                               "file:///tmp/c.txt\r\n"}});
    EXPECT_EQ(listed.fileURLs().toList(),
              (QList<QUrl>{QUrl::fromLocalFile("/tmp/a b.txt"), QUrl::fromLocalFile("/tmp/c.txt")}));
    // The first line of the GNOME type is the verb, copy or cut, not a file, and the last line has
    // no line feed.
    const auto gnome = with({{"x-special/gnome-copied-files", "copy\nfile:///home/u/x.pdf"}});
    EXPECT_EQ(gnome.fileURLs().toList(), QList<QUrl>{QUrl::fromLocalFile("/home/u/x.pdf")});
    const auto webOnly =
        with({{"text/uri-list", "https://example.org/\r\n"}, {"x-special/gnome-copied-files", "cut\nfile:///y"}});
    EXPECT_EQ(webOnly.fileURLs().toList(), QList<QUrl>{QUrl::fromLocalFile("/y")})
        << "no local file in the list: the GNOME one";
    EXPECT_TRUE(with({{"UTF8_STRING", "file:///tmp/a"}}).fileURLs().isEmpty()) << "text is not a file list";
}

TEST(ClipboardContents, PreferredImageTypeIsPngThenTiffThenAnyImage)
{
    using List = QStringList;
    // PNG wins although it is listed last. With neither PNG nor TIFF on offer, the first image
    // type in the offered order is taken, so JPEG comes before BMP here.
    EXPECT_EQ(ClipboardContents::preferredImageType(List{"image/bmp", "image/tiff", "image/png"}), "image/png");
    EXPECT_EQ(ClipboardContents::preferredImageType(List{"image/bmp", "image/tiff"}), "image/tiff");
    EXPECT_EQ(ClipboardContents::preferredImageType(List{"UTF8_STRING", "image/jpeg", "image/bmp"}), "image/jpeg");
    EXPECT_EQ(ClipboardContents::preferredImageType(List{"UTF8_STRING", "text/html"}), std::nullopt);
}

TEST(ClipboardContents, ConcealedByAMarkerTypeOrThePasswordManagerHintWhateverItSays)
{
    for (const QString& marker : ClipboardContents::concealedTypes()) {
        ClipboardContents contents = with({{"UTF8_STRING", "x"}});
        // Only the name is appended, without bytes, so the marker has to conceal by being offered.
        contents.types << marker;
        EXPECT_TRUE(contents.isConcealed()) << marker.toStdString();
    }
    ClipboardContents hintNotRead = with({{"UTF8_STRING", "x"}});
    hintNotRead.types << ClipboardContents::passwordManagerHint;
    // The hint counts by its presence: "public" conceals just as "secret" does, and so does a hint
    // whose bytes were not fetched.
    const std::pair<const char*, ClipboardContents> cases[] = {
        {"secret", with({{"UTF8_STRING", "pw"}, {"x-kde-passwordManagerHint", "secret"}})},
        {"secret and a line feed", with({{"x-kde-passwordManagerHint", "secret\n"}})},
        {"in capitals", with({{"UTF8_STRING", "pw"}, {"x-kde-passwordManagerHint", "SECRET"}})},
        {"another value", with({{"UTF8_STRING", "pw"}, {"x-kde-passwordManagerHint", "public"}})},
        {"offered but not read", hintNotRead},
    };
    for (const auto& [label, contents] : cases)
        EXPECT_TRUE(contents.isConcealed()) << label;
    EXPECT_FALSE(with({{"UTF8_STRING", "org.nspasteboard.ConcealedType"}}).isConcealed()) << "a type, not a text";
}

TEST(ClipboardContents, FilesAreOfferedToFileManagersAndAsText)
{
    // The three formats differ in detail: the URI list ends each line with CRLF, the GNOME list
    // separates with line feeds and has none at the end, and the text holds plain paths with the
    // blank unescaped.
    const auto contents = ClipboardContents::ofFileURLs({QUrl::fromLocalFile("/tmp/a b"), QUrl::fromLocalFile("/c")});
    EXPECT_EQ(contents.types, (QStringList{"text/uri-list", "x-special/gnome-copied-files", "UTF8_STRING"}));
    EXPECT_EQ(contents.data.value("text/uri-list"), "file:///tmp/a%20b\r\nfile:///c\r\n");
    EXPECT_EQ(contents.data.value("x-special/gnome-copied-files"), "copy\nfile:///tmp/a%20b\nfile:///c");
    EXPECT_EQ(contents.text(), "/tmp/a b\n/c");
    // Two files are named in both list formats, yet the answer is two and not four: the lists are
    // alternatives and are not merged.
    EXPECT_EQ(contents.fileURLs().size(), 2);
}

TEST(ClipboardContents, ProtocolTargetsAreNeverData)
{
    // These names are requests of the X11 selection protocol, answered by the owner of the
    // selection, and carry no copied content.
    for (const char* target : {"TARGETS", "MULTIPLE", "TIMESTAMP", "SAVE_TARGETS", "DELETE", "INSERT_SELECTION"})
        EXPECT_TRUE(ClipboardContents::isProtocolTarget(QString::fromLatin1(target))) << target;
    for (const char* type : {"UTF8_STRING", "image/png", "text/uri-list"})
        EXPECT_FALSE(ClipboardContents::isProtocolTarget(QString::fromLatin1(type))) << type;
}

} // namespace
