/*
 * Checks the clipboard module's runtime as the rest of the app meets it: pasting an item, listing
 * recent items and naming a palette row. The fixture makes a coordinator through the harness and
 * fetches the runtime from it, so make() has to come before either accessor is used. A paste goes
 * from a hand-built item through the runtime to the harness's clipboard, whose written contents
 * and change count are read back along with the toast. The last test needs no coordinator, since
 * the title is worked out from the item alone.
 */
#include "app/coordinator/CoordinatorHarness.hpp"

#include "app/Modules/Clipboard/ClipboardModuleRuntime.hpp"
#include "core/Storage/ClipboardDB.hpp"
#include "core/Storage/IsoDate.hpp"

#include <QImage>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace qm;
using qm::test::CoordinatorHarness;

namespace {

class ClipboardRuntimeTest : public ::testing::Test {
protected:
    CoordinatorHarness h;
    ClipboardModuleRuntime& clips()
    {
        // The cast is to a reference, so a runtime of another type throws std::bad_cast here and
        // fails the test at once instead of handing back a null pointer.
        return dynamic_cast<ClipboardModuleRuntime&>(h.coordinator->runtime(ModuleID::clipboard));
    }
    const SoftWarningToastManager& toast() { return h.coordinator->toastManager(); }
};

ClipboardItem itemOf(ClipboardItemKind kind)
{
    // Only the id, kind and time are filled in. The content fields stay unset, so an item used as
    // it comes from here has nothing to paste.
    ClipboardItem item;
    item.id = QUuid::createUuid();
    item.kind = kind;
    item.createdAt = IsoDate::nowUtc();
    return item;
}

TEST_F(ClipboardRuntimeTest, PastingWritesWhatTheItemHolds)
{
    h.make();
    ClipboardItem text = itemOf(ClipboardItemKind::text);
    text.textContent = QStringLiteral("hello");
    clips().pasteItem(text);
    EXPECT_EQ(h.clipboard->writtenTexts(), QStringList{"hello"});
    EXPECT_EQ(toast().currentMessage(), std::optional<QString>("Copied to Clipboard"));
    EXPECT_EQ(toast().currentSymbol(), "doc.on.clipboard");
    EXPECT_FALSE(toast().isWarning());

    ClipboardItem colour = itemOf(ClipboardItemKind::color);
    colour.colorHex = QStringLiteral("#FFAA00");
    clips().pasteItem(colour);
    EXPECT_EQ(h.clipboard->writtenTexts().last(), "#FFAA00");

    const QString png = h.home.path("shot.png");
    QImage image(4, 3, QImage::Format_ARGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(png));
    ClipboardItem picture = itemOf(ClipboardItemKind::image);
    picture.imagePath = png;
    // Counted around the paste to show that an image reaches the clipboard in one write, not
    // several.
    const auto before = h.clipboard->changeCount();
    clips().pasteItem(picture);
    EXPECT_EQ(h.clipboard->changeCount(), before + 1);
    ASSERT_FALSE(h.clipboard->writtenImages().isEmpty());
    // The item holds just a path, so a size of 4 by 3 shows that the picture was loaded from the
    // file.
    EXPECT_EQ(h.clipboard->writtenImages().last().size(), QSize(4, 3));

    ClipboardItem files = itemOf(ClipboardItemKind::files);
    files.fileURLs = {QUrl::fromLocalFile("/tmp/a.txt"), QUrl::fromLocalFile("/tmp/b.txt")};
    clips().pasteItem(files);
    ASSERT_FALSE(h.clipboard->writtenFileURLs().isEmpty());
    EXPECT_EQ(h.clipboard->writtenFileURLs().last(), files.fileURLs);
}

TEST_F(ClipboardRuntimeTest, AnItemWithNothingToWriteLeavesTheClipboardAlone)
{
    h.make();
    ClipboardItem colour = itemOf(ClipboardItemKind::color); // no colour text
    ClipboardItem picture = itemOf(ClipboardItemKind::image);
    picture.imagePath = h.home.path("missing.png");
    ClipboardItem text = itemOf(ClipboardItemKind::text);
    ClipboardItem files = itemOf(ClipboardItemKind::files);
    for (const ClipboardItem& item : {colour, picture, text, files}) {
        const auto before = h.clipboard->changeCount();
        clips().pasteItem(item);
        // The change count catches a write of empty content too, which would wipe what the user
        // had copied before. The user gets a warning toast in place of the usual confirmation.
        EXPECT_EQ(h.clipboard->changeCount(), before) << rawValue(item.kind).toStdString();
        EXPECT_TRUE(toast().isWarning());
        EXPECT_NE(toast().currentMessage(), std::optional<QString>("Copied to Clipboard"));
        EXPECT_EQ(toast().currentSymbol(), "exclamationmark.triangle");
    }
}

TEST_F(ClipboardRuntimeTest, ADatabaseThatOpensLateFeedsTheRecentItems)
{
    AppCoordinator& c = h.make();
    EXPECT_TRUE(clips().recentItems().isEmpty());
    auto opened = ClipboardDB::open(std::nullopt, true);
    ASSERT_TRUE(opened);
    std::unique_ptr<ClipboardDB> database = std::move(opened).value();
    // Four rows go straight into the database before it is attached, so the runtime hears nothing
    // of them yet. Four is one more than the recent items hold, so the 3 expected below shows the
    // cap.
    for (const char* text : {"one", "two", "three", "four"}) {
        ClipboardDB::NewItem item;
        item.text = QString::fromLatin1(text);
        item.createdAt = IsoDate::nowUtc();
        ASSERT_TRUE(database->insert(item));
    }
    // The spy is connected before the database is handed over, because the signal comes during
    // that call. One signal for the whole load is expected, not one per row.
    QSignalSpy recent(&clips(), &ClipboardModuleRuntime::recentItemsChanged);
    c.attachClipboardDatabase(std::move(database));
    EXPECT_EQ(clips().recentItems().size(), 3);
    EXPECT_EQ(recent.count(), 1);
}

// The order is text, then colour, then the first file's name, then a fixed title. Each item here
// leaves the earlier fields unset so that the next step decides.
TEST(PaletteRowTitles, ClipboardTitleFallsBackThroughTheItemsContents)
{
    ClipboardItem text;
    text.textContent = QStringLiteral("a\nb");
    EXPECT_EQ(ClipboardModuleRuntime::paletteTitle(text), QStringLiteral("a b"));
    ClipboardItem emptyText;
    // Assigning a QString makes the optional hold a value, though an empty one. That is different
    // from an unset text, and the colour is therefore not used.
    emptyText.textContent = QString();
    emptyText.colorHex = QStringLiteral("#FFFFFF");
    EXPECT_EQ(ClipboardModuleRuntime::paletteTitle(emptyText), QString()) << "present text wins even when empty";
    ClipboardItem colour;
    colour.kind = ClipboardItemKind::color;
    colour.colorHex = QStringLiteral("#AABBCC");
    EXPECT_EQ(ClipboardModuleRuntime::paletteTitle(colour), QStringLiteral("#AABBCC"));
    ClipboardItem files;
    files.kind = ClipboardItemKind::files;
    files.fileURLs = {QUrl::fromLocalFile(QStringLiteral("/tmp/reports/q3.pdf")),
                      QUrl::fromLocalFile(QStringLiteral("/x"))};
    EXPECT_EQ(ClipboardModuleRuntime::paletteTitle(files), QStringLiteral("q3.pdf"));
    ClipboardItem folder;
    // The path ends in a slash, so the part after the last slash is empty; the title must still be
    // the folder's name.
    folder.fileURLs = {QUrl::fromLocalFile(QStringLiteral("/tmp/reports/"))};
    EXPECT_EQ(ClipboardModuleRuntime::paletteTitle(folder), QStringLiteral("reports"));
    ClipboardItem image;
    image.kind = ClipboardItemKind::image;
    EXPECT_EQ(ClipboardModuleRuntime::paletteTitle(image), QStringLiteral("Clipboard Item"));
}

} // namespace
