/*
 * Checks which clipboard types are kept, at two stages: typesToKeep picks from the offered names
 * alone what to read and in which order, and snapshotOf then drops types from contents already
 * read, by their size or lack of data. Both are tested by tables with filler bytes, so only names,
 * sizes and order count.
 */
#include "app/App/SelectionLoan.hpp"

#include <gtest/gtest.h>

namespace qm {
namespace {

// Fills each type with the given number of bytes, so a limit can be met exactly or passed by one.
// The bytes are really allocated: the largest rows take 32 MiB each while the table lives.
ClipboardContents sized(const QList<std::pair<QString, qsizetype>>& types)
{
    ClipboardContents contents;
    for (const auto& [type, size] : types) {
        contents.add(type, QByteArray(size, 'x'));
    }
    return contents;
}

TEST(SelectionLoan, KeepsWhatCanComeBackWithinTheLimits)
{
    // The sizes follow the class's own limits, but the row names below spell out 8 and 32 MiB and
    // would have to be changed by hand.
    constexpr qsizetype tiff = SelectionLoan::tiffLimit;
    constexpr qsizetype any = SelectionLoan::typeLimit;
    struct Case {
        const char* name;
        ClipboardContents read;
        QStringList kept;
    };
    ClipboardContents unread = sized({{"text/plain", 3}});
    unread.types << QStringLiteral("image/bmp"); // offered, but no data came
    // Both limits are inclusive. A TIFF one byte over its own limit goes only if a PNG or files
    // stand beside it; alone it stays. Past the general limit a type goes even if just one byte of
    // text is left.
    const QList<Case> cases = {
        {"text and the transient marker",
         sized({{"UTF8_STRING", 4}, {"org.nspasteboard.TransientType", 0}}),
         {"UTF8_STRING"}},
        {"TIFF of exactly 8 MiB beside PNG",
         sized({{"image/png", 10}, {"image/tiff", tiff}}),
         {"image/png", "image/tiff"}},
        {"TIFF over 8 MiB beside PNG", sized({{"image/png", 10}, {"image/tiff", tiff + 1}}), {"image/png"}},
        {"TIFF over 8 MiB beside files", sized({{"text/uri-list", 20}, {"image/tiff", tiff + 1}}), {"text/uri-list"}},
        {"TIFF over 8 MiB alone", sized({{"image/tiff", tiff + 1}}), {"image/tiff"}},
        {"exactly 32 MiB", sized({{"image/png", any}}), {"image/png"}},
        {"over 32 MiB", sized({{"image/png", any + 1}, {"UTF8_STRING", 1}}), {"UTF8_STRING"}},
        {"types without data", unread, {"text/plain"}},
        {"nothing", ClipboardContents{}, {}},
    };
    for (const Case& c : cases) {
        const ClipboardContents kept = SelectionLoan::snapshotOf(c.read);
        EXPECT_EQ(kept.types, c.kept) << c.name;
        for (const QString& type : kept.types) {
            // What is kept must also keep its bytes unchanged, not just its name.
            EXPECT_EQ(kept.data.value(type), c.read.data.value(type)) << c.name;
        }
    }
}

TEST(SelectionLoan, ReadsTheTextOnceThenFilesTheImageAndTheRestWithinTheTypeLimit)
{
    QStringList many;
    for (int i = 0; i < 100; ++i) {
        many << QStringLiteral("application/x-format-%1").arg(i);
    }
    struct Case {
        const char* name;
        QStringList offered;
        QStringList read;
    };
    // One text type comes first and its other spellings are left out, then PNG or the file list
    // moves ahead of the rest, which keep their offered order. So "image/png" overtakes
    // "image/bmp", and the transient marker is not read.
    const QList<Case> cases = {
        {"an office copy",
         {"text/html", "TEXT", "STRING", "text/plain;charset=utf-8", "UTF8_STRING", "COMPOUND_TEXT", "text/rtf"},
         {"UTF8_STRING", "text/html", "text/rtf"}},
        {"an image editor's copy",
         {"image/bmp", "image/png", "image/tiff", "org.nspasteboard.TransientType"},
         {"image/png", "image/bmp", "image/tiff"}},
        {"files",
         {"UTF8_STRING", "x-special/gnome-copied-files", "text/uri-list"},
         {"UTF8_STRING", "text/uri-list", "x-special/gnome-copied-files"}},
        {"Latin-1 text only", {"STRING", "TEXT"}, {"STRING"}},
        {"nothing", {}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SelectionLoan::typesToKeep(c.offered), c.read) << c.name;
    }
    const QStringList read = SelectionLoan::typesToKeep(QStringList{"UTF8_STRING"} + many);
    EXPECT_EQ(read.size(), SelectionLoan::keptTypesLimit);
    EXPECT_EQ(read.first(), "UTF8_STRING");
    // The text takes one of the places, so the last index into the others is the limit less two:
    // with a limit of 10, nine others fit, at 0 to 8. The 100 made above must outnumber the places
    // for the cap to show.
    EXPECT_EQ(read.last(), many.at(SelectionLoan::keptTypesLimit - 2));
}

} // namespace
} // namespace qm
