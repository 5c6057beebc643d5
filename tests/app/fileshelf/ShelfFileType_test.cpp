/*
 * Builds one temporary folder of regular files, a subfolder and a named pipe, and works out the
 * type of each from its path and its stat result. A first pass compares the answers with
 * QMimeDatabase for the same paths; a second compares the regular files with type names written
 * out here, so both sides agreeing on a wrong answer would still show.
 */
#include "app/Modules/FileShelf/ShelfFileType.hpp"
#include "support/FileContents.hpp"
#include "support/TempDataHome.hpp"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QMimeDatabase>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace qm {
namespace {

// Encodes a small image in memory, so the bytes open with a real PNG signature under whatever name
// they are stored.
QByteArray png()
{
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The type read outside Qt's database is the one the database gives when it reads the file
// itself: by the name where it tells, by the first bytes where it does not.
TEST(ShelfFileType, NamesEveryFileAsQtsOwnLookDoes)
{
    test::TempDataHome home;
    const QString folder = home.path(QStringLiteral("files"));
    ASSERT_TRUE(QDir().mkpath(folder + "/a folder"));
    struct Case {
        const char* name;
        QByteArray bytes;
        // Null leaves the case to the comparison with Qt alone.
        const char* type;
    };
    const std::vector<Case> cases = {
        {"notes.txt", "plain words", "text/plain"},
        {"picture", png(), "image/png"},
        {"picture.txt", png(), "text/plain"},
        {"words", "plain words\n", "text/plain"},
        {"nothing", "", "application/x-zerosize"},
        {"bytes", QByteArray("\x01\x02\x03\xfe\xff", 5), "application/octet-stream"},
        {"page.html", "<html><body>words</body></html>", "text/html"},
        {"clip.ts", "plain words\n", nullptr}, // a name of two types: the bytes decide
    };
    for (const Case& c : cases)
        test::writeFile(folder + u'/' + QString::fromLatin1(c.name), c.bytes);
    // Opening a pipe for reading blocks until a writer comes, so a look that opened it that way
    // would hang the test.
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder + "/a pipe").constData(), 0600), 0);

    QStringList names{QStringLiteral("a folder"), QStringLiteral("a pipe")};
    for (const Case& c : cases)
        names << QString::fromLatin1(c.name);
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        const QString path = folder + u'/' + name;
        struct stat info { };
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
        EXPECT_EQ(ShelfFileType::of(path, info).name(), QMimeDatabase().mimeTypeForFile(path).name());
    }
    for (const Case& c : cases) {
        if (!c.type)
            continue;
        const QString path = folder + u'/' + QString::fromLatin1(c.name);
        struct stat info { };
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
        EXPECT_EQ(ShelfFileType::of(path, info).name(), QString::fromLatin1(c.type)) << c.name;
    }
}

} // namespace
} // namespace qm
