#include "ClipboardDesk.hpp"

#include "app/Modules/Clipboard/ClipboardImageBlob.hpp"
#include "app/Modules/Clipboard/ClipboardImageLoader.hpp"
#include "support/FileStates.hpp"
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
    const auto blob = ClipboardImageBlob::persist("image/png", png, folder);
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
    ASSERT_TRUE(ClipboardImageBlob::persist("image/png", other, folder));
    EXPECT_FALSE(isLink(named));
    EXPECT_EQ(modeOf(named), 0600);
    EXPECT_EQ(QFileInfo(outside).size(), 0) << "nothing written through the link";

    // A link in the folder's place is set aside and a folder of our own made.
    const QString elsewhere = home.path("elsewhere");
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    const QString linked = home.path("linked/clipboard_blobs");
    ASSERT_TRUE(QDir().mkpath(home.path("linked")));
    ASSERT_TRUE(makeLink(elsewhere, linked));
    const auto inOwnFolder = ClipboardImageBlob::persist("image/png", png, linked);
    ASSERT_TRUE(inOwnFolder);
    EXPECT_TRUE(isLink(linked + ".corrupt"));
    EXPECT_FALSE(isLink(linked));
    EXPECT_EQ(modeOf(linked), 0700);
    EXPECT_TRUE(QDir(elsewhere).isEmpty());
    ::umask(previousMask);
}

// The loader keeps each picture under its own path: one whose name holds what looks like
// a placeholder is not taken for another.
TEST(ClipboardImageFiles, EachPathKeepsItsOwnPictureWhateverItsName)
{
    qm::test::TempDataHome home;
    const QString marked = home.path("%2.png");
    const QString plain = home.path("64.png");
    for (const auto& [path, colour] : {std::pair{marked, Qt::red}, {plain, Qt::blue}}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(pngOf(colour));
    }
    ClipboardImageLoader loader;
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
