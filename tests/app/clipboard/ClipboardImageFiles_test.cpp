#include "ClipboardDesk.hpp"

#include "app/App/SoftWarningToastManager.hpp"
#include "app/Modules/Clipboard/ClipboardImageBlob.hpp"
#include "app/Modules/Clipboard/ClipboardImageLoader.hpp"
#include "app/Modules/Clipboard/ClipboardPreviewPane.hpp"
#include "app/Modules/Clipboard/PngImageData.hpp"
#include "support/FileStates.hpp"
#include "support/Patience.hpp"
#include "support/PngBytes.hpp"
#include "support/TempDataHome.hpp"
#include "support/WaitUntil.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace qm;
using namespace qm::test;

// History images are the user's alone from the moment they are written, under the usual
// umask, and never written through a link: not one in the folder's place, not one in the
// file's.
TEST(ClipboardImageFiles, ImagesArePrivateAndNeverWrittenThroughALink)
{
    const mode_t previousMask = ::umask(022);
    qm::test::TempDataHome home;
    const QString folder = home.path("data/clipboard_blobs");
    const QByteArray png = pngOf(Qt::yellow);
    const auto persisted = ClipboardImageBlob::persist("image/png", png, folder);
    const auto* blob = std::get_if<ClipboardImageBlob>(&persisted);
    ASSERT_TRUE(blob);
    EXPECT_EQ(modeOf(home.path("data")), 0700);
    EXPECT_EQ(modeOf(folder), 0700);
    EXPECT_EQ(modeOf(blob->path), 0600);

    // A link with the next image's name, pointing outside.
    const QByteArray other = pngOf(Qt::blue);
    const QString outside = home.path("outside.png");
    QFile(outside).open(QIODevice::WriteOnly);
    const QString named = folder + "/" + ClipboardImageBlob::fileName(other);
    ASSERT_TRUE(makeLink(outside, named));
    ASSERT_TRUE(std::holds_alternative<ClipboardImageBlob>(ClipboardImageBlob::persist("image/png", other, folder)));
    EXPECT_FALSE(isLink(named));
    EXPECT_EQ(modeOf(named), 0600);
    EXPECT_EQ(QFileInfo(outside).size(), 0) << "nothing written through the link";

    // A link in the folder's place is set aside and a folder of our own made.
    const QString elsewhere = home.path("elsewhere");
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    const QString linked = home.path("linked/clipboard_blobs");
    ASSERT_TRUE(QDir().mkpath(home.path("linked")));
    ASSERT_TRUE(makeLink(elsewhere, linked));
    ASSERT_TRUE(std::holds_alternative<ClipboardImageBlob>(ClipboardImageBlob::persist("image/png", png, linked)));
    EXPECT_TRUE(isLink(linked + ".corrupt"));
    EXPECT_FALSE(isLink(linked));
    EXPECT_EQ(modeOf(linked), 0700);
    EXPECT_TRUE(QDir(elsewhere).isEmpty());
    ::umask(previousMask);
}

namespace {

bool writeImageFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

// A history row names its file by a path from the database: only a regular file inside the
// image folder, reached through no link and within the size bound, is read; it shows when it
// decodes as a picture, and pastes when it holds the bytes it was named for, laid out as a
// whole PNG. Anything else shows as unavailable in the preview and the row, and pastes
// nothing, without holding the program up (a pipe would block an open, /dev/zero feed a read
// without end) and without handing on bytes that merely begin like a PNG.
TEST(ClipboardImageFiles, OnlyAPlainFileOfTheFolderThatDecodesIsShownOrPasted)
{
    ClipboardDesk desk;
    desk.make();
    desk.h.probe->setAccessibility(PermissionStatus{true, {}});
    const QString folder = desk.blobFolder();
    ASSERT_TRUE(QDir().mkpath(folder));
    const QByteArray png = pngOf(Qt::green, QSize(64, 32));
    const QString outside = desk.h.home.path("outside.png");
    ASSERT_TRUE(writeImageFile(outside, png));
    const QString oversize = folder + "/oversize.png";
    ASSERT_TRUE(writeImageFile(oversize, png));
    ASSERT_TRUE(QFile::resize(oversize, ClipboardImageBlob::fileSizeLimit + 1));
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder + "/pipe.png").constData(), 0600), 0);
    ASSERT_TRUE(makeLink("/dev/zero", folder + "/zero.png"));
    ASSERT_TRUE(makeLink(outside, folder + "/outside-link.png"));
    ASSERT_TRUE(QDir().mkpath(folder + "/folder.png"));
    const QByteArray& signature = pngSignature;
    ASSERT_TRUE(png.startsWith(signature));
    const QString truncated = folder + "/truncated.png";
    ASSERT_TRUE(writeImageFile(truncated, png.left(png.indexOf("IDAT") + 12)));
    const QString junk = folder + "/junk.png";
    ASSERT_TRUE(writeImageFile(junk, signature + QByteArray(60 * 1024 * 1024, 'j')));
    const QString huge = folder + "/huge.png";
    ASSERT_TRUE(writeImageFile(huge, withDeclaredSize(png, 40000, 40000)));
    // Files named as the history names them, for the bytes recorded: damaged since, or
    // recorded as a program copied them.
    const auto namedFor = [&](const QByteArray& bytes) { return folder + "/" + ClipboardImageBlob::fileName(bytes); };
    const QByteArray red = pngOf(Qt::red, QSize(64, 32));
    const QByteArray blue = pngOf(Qt::blue, QSize(64, 32));
    ASSERT_TRUE(writeImageFile(namedFor(red), red.left(red.indexOf("IDAT") + 12)));
    ASSERT_TRUE(writeImageFile(namedFor(blue), signature + QByteArray(blue.size() - signature.size(), 'j')));
    const QByteArray cutCopy = png.left(png.indexOf("IDAT") + 12);
    const QByteArray junkCopy = signature + QByteArray(1024, 'j');
    const QByteArray hugeCopy = withDeclaredSize(png, 40000, 40000);
    for (const QByteArray& copy : {cutCopy, junkCopy, hugeCopy})
        ASSERT_TRUE(writeImageFile(namedFor(copy), copy));
    const struct {
        const char* name;
        QString path;
    } cases[] = {
        {"a pipe", folder + "/pipe.png"},
        {"a link to /dev/zero", folder + "/zero.png"},
        {"a link to an image outside the folder", folder + "/outside-link.png"},
        {"a folder", folder + "/folder.png"},
        {"a file over the size bound", oversize},
        {"an image outside the folder", outside},
        {"a path climbing out of the folder", folder + "/../../outside.png"},
        {"a PNG cut short in its data", truncated},
        {"60 MB of junk after a PNG signature", junk},
        {"a PNG declaring 40000 × 40000 pixels", huge},
        {"a recorded PNG cut short since", namedFor(red)},
        {"a recorded PNG written over with junk", namedFor(blue)},
        {"a copy cut short, recorded as it came", namedFor(cutCopy)},
        {"a copy of junk after a PNG signature, recorded as it came", namedFor(junkCopy)},
        {"a copy declaring 40000 × 40000 pixels, recorded as it came", namedFor(hugeCopy)},
    };

    ClipboardImageLoader& images = desk.runtime().images();
    ClipboardPreviewPane pane(desk.store(), images, desk.runtime().applicationNames(),
                              desk.h.coordinator->localization(), {});
    pane.resize(360, 360);
    pane.show();
    const QSize thumbnail(40, 40);
    const auto fill = ClipboardImageLoader::Scaling::fill;
    desk.h.clipboard->setContents(ClipboardContents::ofText("what the user had"));
    const auto changes = desk.h.clipboard->changeCount();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ClipboardItem item;
        item.id = QUuid::createUuid();
        item.kind = ClipboardItemKind::image;
        item.imagePath = c.path;
        item.createdAt = QDateTime::currentDateTimeUtc();
        pane.setItem(item);
        EXPECT_TRUE(waitUntil([&] {
            pane.grab();
            return pane.showsImageUnavailable();
        })) << "the preview";
        EXPECT_TRUE(waitUntil([&] {
            (void)images.image(c.path, thumbnail, fill);
            return images.hasFailed(c.path, thumbnail, fill);
        })) << "the row's thumbnail";
        desk.toast().dismiss();
        desk.runtime().paste(item, false);
        EXPECT_TRUE(waitUntil([&] {
            return desk.toast().currentMessage() == std::optional<QString>("The image of this clipboard entry could not be read.");
        }));
        EXPECT_EQ(desk.h.clipboard->changeCount(), changes) << "the clipboard as it was";
    }
    EXPECT_TRUE(desk.h.eventPoster->posted().isEmpty()) << "no paste posted";

    // The same picture as a file of the folder shows and pastes.
    const QString own = folder + "/" + ClipboardImageBlob::fileName(png);
    ASSERT_TRUE(writeImageFile(own, png));
    ClipboardItem item;
    item.id = QUuid::createUuid();
    item.kind = ClipboardItemKind::image;
    item.imagePath = own;
    item.createdAt = QDateTime::currentDateTimeUtc();
    pane.setItem(item);
    EXPECT_TRUE(waitUntil([&] {
        pane.grab();
        return pane.showsLoadedImage();
    }));
    EXPECT_EQ(pane.imageSizeText(), "64 × 32 px");
    desk.runtime().paste(item, false);
    EXPECT_TRUE(waitUntil([&] { return desk.h.clipboard->contents().data.value("image/png") == png; }));
    EXPECT_TRUE(waitUntil([&] { return desk.h.eventPoster->posted() == QStringList{"paste"}; }));
}

// Every picture the history recorded pastes back whole, whatever its size: a 48-megapixel
// photo and a full-page screenshot, whose pixels are more than Qt's image reader allocates,
// go onto the clipboard byte for byte, without a word.
TEST(ClipboardImageFiles, ARecordedPictureOfAnySizePastesBackWhole)
{
    ClipboardDesk desk;
    desk.make();
    desk.h.probe->setAccessibility(PermissionStatus{true, {}});
    for (const QSize size : {QSize(8064, 6048), QSize(1920, 18000)}) {
        SCOPED_TRACE(QStringLiteral("%1 × %2").arg(size.width()).arg(size.height()).toStdString());
        const QByteArray png = rgbPng(size);
        desk.copyElsewhere(ClipboardContents::ofImage("image/png", png));
        const ClipboardItem row = desk.rows().value(0);
        ASSERT_EQ(row.kind, ClipboardItemKind::image);
        desk.h.clipboard->setContents(ClipboardContents::ofText("what the user had"));
        desk.toast().dismiss();
        const qsizetype posted = desk.h.eventPoster->posted().size();
        desk.runtime().paste(row, false);
        EXPECT_TRUE(waitUntil([&] { return desk.h.clipboard->contents().data.value("image/png") == png; },
                              qm::test::patienceMs));
        EXPECT_TRUE(waitUntil([&] { return desk.h.eventPoster->posted().size() == posted + 1; }));
        EXPECT_EQ(desk.toast().currentMessage(), std::nullopt);
    }
}

// A copied PNG is kept as it came only when its image data holds the picture its header
// declares, as a decoder reads it; one that would not decode is recorded as the text that
// came with it, or not at all. Pictures of every layout a decoder takes are kept.
TEST(ClipboardImageFiles, ACopiedPngIsKeptOnlyWhenItsImageDataHoldsItsPicture)
{
    const auto ofFormat = [](QImage::Format format) { return pngOf(Qt::darkCyan, QSize(37, 23), format); };
    const auto assembled = [](QSize size, const QByteArray& rows) {
        return pngSignature + pngChunk("IHDR", pngHeader(size)) + pngChunk("IDAT", qCompress(rows).mid(4))
            + pngChunk("IEND", {});
    };
    QByteArray randomData(64 * 1024, Qt::Uninitialized);
    std::uint32_t noise = 2463534242U;
    for (char& byte : randomData) {
        noise ^= noise << 13;
        noise ^= noise >> 17;
        noise ^= noise << 5;
        byte = static_cast<char>(noise);
    }
    QByteArray rowsOfFilter7(20 * (1 + 3 * 30), '\0');
    rowsOfFilter7[5 * (1 + 3 * 30)] = 7;
    QByteArray wrongChecksum = pngOf(Qt::red, QSize(64, 32));
    const qsizetype dataEnd = wrongChecksum.indexOf("IEND") - 4;
    wrongChecksum[dataEnd - 1] = static_cast<char>(wrongChecksum.at(dataEnd - 1) ^ 0x01);
    const struct {
        const char* name;
        QByteArray png;
        bool kept;
    } cases[] = {
        {"Qt's RGB", ofFormat(QImage::Format_RGB32), true},
        {"Qt's RGBA", ofFormat(QImage::Format_ARGB32), true},
        {"Qt's 16-bit", ofFormat(QImage::Format_RGBA64), true},
        {"Qt's palette", ofFormat(QImage::Format_Indexed8), true},
        {"Qt's 1-bit", ofFormat(QImage::Format_Mono), true},
        {"Qt's grey", ofFormat(QImage::Format_Grayscale8), true},
        {"interlaced, 1 × 1", interlacedRgbPng(QSize(1, 1)), true},
        {"interlaced, 5 × 3", interlacedRgbPng(QSize(5, 3)), true},
        {"interlaced, 37 × 23", interlacedRgbPng(QSize(37, 23)), true},
        {"6000 × 6000 declared over 1000 rows", withDeclaredSize(rgbPng(QSize(6000, 1000), 1), 6000, 6000), false},
        {"random bytes as its image data", assembled(QSize(300, 200), randomData), false},
        {"a row with a filter PNG lacks", assembled(QSize(30, 20), rowsOfFilter7), false},
        {"image data failing its checksum", wrongChecksum, false},
    };
    ClipboardDesk desk;
    desk.make();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // What a decoder makes of it.
        EXPECT_EQ(!QImage::fromData(c.png, "PNG").isNull(), c.kept);
        ClipboardContents copy = ClipboardContents::ofImage("image/png", c.png);
        copy.add("UTF8_STRING", QByteArray("beside ") + c.name);
        desk.copyElsewhere(copy);
        const ClipboardItem row = desk.rows().value(0);
        EXPECT_EQ(row.kind, c.kept ? ClipboardItemKind::image : ClipboardItemKind::text);
        if (c.kept)
            EXPECT_EQ(row.imagePath, QDir(desk.blobFolder()).filePath(ClipboardImageBlob::fileName(c.png)));
        else
            EXPECT_EQ(row.textContent, QStringLiteral("beside ") + QString::fromUtf8(c.name));
        if (c.kept)
            continue;
        const std::int64_t rows = desk.rowCount();
        desk.copyElsewhere(ClipboardContents::ofImage("image/png", c.png));
        EXPECT_EQ(desk.rowCount(), rows) << "without its text, nothing is recorded";
    }

    // More pixel data declared than is looked at (1 GiB, its first 600 MiB there, all black):
    // rows past what was looked at are taken as they come, and the copy is kept.
    const QByteArray giant = blackRowsPng(65535, 16384, 9600);
    ASSERT_GT(16384ULL * 65536, PngImageData::mostUnpacked);
    ASSERT_LT(9600ULL * 65536, 2 * PngImageData::mostUnpacked);
    desk.copyElsewhere(ClipboardContents::ofImage("image/png", giant));
    EXPECT_EQ(desk.rows().value(0).imagePath, QDir(desk.blobFolder()).filePath(ClipboardImageBlob::fileName(giant)));
}

// A picture whose file was damaged since it was recorded pastes nothing and says so; the
// same picture copied again writes its file whole, and every row of it pastes and shows
// again.
TEST(ClipboardImageFiles, ADamagedPictureIsWrittenWholeWhenCopiedAgain)
{
    ClipboardDesk desk;
    desk.make();
    desk.h.probe->setAccessibility(PermissionStatus{true, {}});
    ClipboardImageLoader& images = desk.runtime().images();
    const QSize thumbnail(40, 40);
    const auto fill = ClipboardImageLoader::Scaling::fill;
    const QByteArray png = pngOf(Qt::cyan, QSize(64, 32));
    QByteArray writtenOver = png;
    writtenOver[png.size() - 20] = char(writtenOver.at(png.size() - 20) ^ 0x01);
    const std::pair<const char*, QByteArray> damages[] = {
        {"cut short", png.left(png.indexOf("IDAT") + 12)},
        {"written over, its size kept", writtenOver},
    };
    for (const auto& [damage, bytes] : damages) {
        SCOPED_TRACE(damage);
        desk.copyElsewhere(ClipboardContents::ofImage("image/png", png));
        const ClipboardItem row = desk.rows().value(0);
        ASSERT_EQ(row.kind, ClipboardItemKind::image);
        const QString path = *row.imagePath;
        ASSERT_TRUE(writeImageFile(path, bytes));
        desk.copyElsewhere(ClipboardContents::ofText("what the user had"));
        desk.toast().dismiss();
        desk.runtime().paste(row, false);
        EXPECT_TRUE(waitUntil([&] {
            return desk.toast().currentMessage()
                == std::optional<QString>("The image of this clipboard entry could not be read.");
        }));
        desk.toast().dismiss();
        // The row's thumbnail as the damaged file gives it.
        EXPECT_TRUE(waitUntil([&] { return images.image(path, thumbnail, fill) || images.hasFailed(path, thumbnail, fill); }));

        desk.copyElsewhere(ClipboardContents::ofImage("image/png", png));
        EXPECT_EQ(desk.rows().value(0).imagePath, path);
        desk.h.clipboard->setContents(ClipboardContents::ofText("what the user had"));
        desk.runtime().paste(row, false);
        EXPECT_TRUE(waitUntil([&] { return desk.h.clipboard->contents().data.value("image/png") == png; }));
        EXPECT_EQ(desk.toast().currentMessage(), std::nullopt);
        std::optional<QImage> shown;
        EXPECT_TRUE(waitUntil([&] { return bool(shown = images.image(path, thumbnail, fill)); }))
            << "the thumbnail read again";
        EXPECT_EQ(shown.value_or(QImage()).pixelColor(20, 20), QColor(Qt::cyan));
    }
}

// Something else in the image folder's place (a link, a file, a pipe) is moved aside with
// the toast every file set aside gets, and the folder is made again: the copy is kept.
TEST(ClipboardImageFiles, AnythingButAFolderInTheFoldersPlaceIsSetAsideAndSaid)
{
    enum class Stand { link, file, pipe };
    const std::pair<const char*, Stand> cases[] = {
        {"a link", Stand::link}, {"a file", Stand::file}, {"a pipe", Stand::pipe}};
    for (const auto& [name, stand] : cases) {
        SCOPED_TRACE(name);
        ClipboardDesk desk;
        desk.make();
        const QString folder = desk.blobFolder();
        const QString elsewhere = desk.h.home.path("elsewhere");
        ASSERT_TRUE(QDir().mkpath(elsewhere));
        switch (stand) {
        case Stand::link:
            ASSERT_TRUE(makeLink(elsewhere, folder));
            break;
        case Stand::file:
            ASSERT_TRUE(writeImageFile(folder, "not a folder"));
            break;
        case Stand::pipe:
            ASSERT_EQ(::mkfifo(QFile::encodeName(folder).constData(), 0600), 0);
            break;
        }
        const QByteArray png = pngOf(Qt::magenta);
        desk.copyElsewhere(ClipboardContents::ofImage("image/png", png));
        ASSERT_EQ(desk.rowCount(), 1) << "the copy is kept";
        const ClipboardItem row = desk.rows().value(0);
        EXPECT_EQ(row.kind, ClipboardItemKind::image);
        EXPECT_EQ(row.imagePath, QDir(folder).filePath(ClipboardImageBlob::fileName(png)));
        EXPECT_EQ(modeOf(folder), 0700);
        EXPECT_TRUE(QFileInfo(folder).isDir() && !isLink(folder));
        EXPECT_NE(modeOf(folder + ".corrupt"), -1) << "what stood there is kept";
        EXPECT_TRUE(QDir(elsewhere).isEmpty()) << "nothing written through the link";
        EXPECT_TRUE(waitUntil([&] {
            return desk.toast().currentMessage()
                == std::optional<QString>("clipboard_blobs could not be used; it is kept as clipboard_blobs.corrupt");
        }));
    }
}

// The loader keeps each picture under its own path: one whose name holds what looks like
// a placeholder is not taken for another.
TEST(ClipboardImageFiles, EachPathKeepsItsOwnPictureWhateverItsName)
{
    qm::test::TempDataHome home;
    const QString folder = home.path("clipboard_blobs");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString marked = folder + "/%2.png";
    const QString plain = folder + "/64.png";
    for (const auto& [path, colour] : {std::pair{marked, Qt::red}, {plain, Qt::blue}}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(pngOf(colour));
    }
    ClipboardImageLoader loader(folder);
    const QSize box(64, 64);
    const auto loaded = [&](const QString& path) {
        std::optional<QImage> image;
        waitUntil([&] { return (image = loader.image(path, box, ClipboardImageLoader::Scaling::fit)).has_value(); },
                  10'000);
        return image ? image->pixelColor(0, 0) : QColor();
    };
    EXPECT_EQ(loaded(marked), QColor(Qt::red));
    EXPECT_EQ(loaded(plain), QColor(Qt::blue));
}
