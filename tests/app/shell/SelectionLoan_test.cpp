#include "app/App/SelectionLoan.hpp"

#include <gtest/gtest.h>

namespace qm {
namespace {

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
    constexpr qsizetype tiff = SelectionLoan::tiffLimit;
    constexpr qsizetype any = SelectionLoan::typeLimit;
    struct Case {
        const char* name;
        ClipboardContents read;
        QStringList kept;
    };
    ClipboardContents unread = sized({{"text/plain", 3}});
    unread.types << QStringLiteral("image/bmp"); // offered, but no data came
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
            EXPECT_EQ(kept.data.value(type), c.read.data.value(type)) << c.name;
        }
    }
}

} // namespace
} // namespace qm
