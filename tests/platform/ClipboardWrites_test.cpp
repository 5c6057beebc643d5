/*
 * Writes an image and then a file list through the X11 clipboard and reads both back through
 * QClipboard, checking that the change count rises with each write.
 */
#include "platform/x11/X11Clipboard.hpp"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <gtest/gtest.h>

using namespace qm;

// Offscreen, QClipboard keeps the data in the process, which is enough to see what is put.
TEST(X11ClipboardWrites, ImagesAndFileListsReplaceTheContentsAndCount)
{
    X11Clipboard clipboard;
    const auto start = clipboard.changeCount();

    QImage image(5, 4, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    clipboard.writeImage(image);
    EXPECT_GT(clipboard.changeCount(), start);
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), QSize(5, 4));

    // The count is read again here so that the next comparison shows the rise caused by the file
    // list, not the one the image already caused.
    const auto afterImage = clipboard.changeCount();
    const QList<QUrl> urls{QUrl::fromLocalFile("/tmp/a b.txt"), QUrl::fromLocalFile("/tmp/c.txt")};
    clipboard.writeFileURLs(urls);
    EXPECT_GT(clipboard.changeCount(), afterImage);
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->urls(), urls);
    EXPECT_EQ(data->text(), "/tmp/a b.txt\n/tmp/c.txt");
}
