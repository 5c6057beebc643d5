// The layout of a PNG read from its chunks' headers: whole files of every kind pass, and each
// way a file can be cut short, padded, reordered or declare more than its data holds is named.

#include "ClipboardDesk.hpp"

#include "app/Modules/Clipboard/PngLayout.hpp"
#include "support/PngBytes.hpp"

#include <gtest/gtest.h>

using namespace qm;
using namespace qm::test;

namespace {

QByteArray pngOfFormat(QImage::Format format) { return pngOf(Qt::darkCyan, QSize(40, 30), format); }

// A PNG of these chunks.
QByteArray assembled(std::initializer_list<QByteArray> chunks)
{
    // Chunks follow the signature in the order given and nothing here checks them, so a case can
    // leave one out, repeat one or put them in the wrong order.
    QByteArray png = pngSignature;
    for (const QByteArray& chunk : chunks)
        png += chunk;
    return png;
}

TEST(PngLayout, WholeFilesPassAndEachFlawIsNamed)
{
    const QByteArray rgb = rgbPng(QSize(300, 200), 0.5);
    const QByteArray header = pngChunk("IHDR", pngHeader(QSize(300, 200)));
    // Cuts the image data out of the finished file. The signature takes 8 bytes and the header
    // chunk 25 (13 of content, 12 of length, type and CRC), so the data starts at byte 33; the
    // last 12 bytes dropped are the empty end chunk.
    const QByteArray data = rgb.sliced(8 + header.size(), rgb.size() - 8 - header.size() - 12);
    // A chunk's type follows its 4 length bytes. If another chunk came first here, the cases put
    // together from this piece would not test what their names say.
    ASSERT_TRUE(data.sliced(4).startsWith("IDAT"));
    const QByteArray end = pngChunk("IEND", {});
    const QByteArray text = pngChunk("tEXt", "Comment\0made here");
    // The image data in two chunks, as encoders write large pictures.
    const QByteArray deflated = data.sliced(8, data.size() - 12);
    // The compressed bytes, without length, type and CRC, are cut in the middle and each part gets
    // a chunk of its own. An odd size loses nothing: 101 bytes become 50 and 51.
    const QByteArray firstHalf = pngChunk("IDAT", deflated.first(deflated.size() / 2));
    const QByteArray secondHalf = pngChunk("IDAT", deflated.sliced(deflated.size() / 2));
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* problem; // a part of the reason; nullptr when whole
    };
    // Each flawed file departs from a whole one in one respect, so the reason found can be put
    // down to it. For 40000 × 40000 pixels of RGB the rows need about 4.8 GB; deflate shrinks by
    // roughly 1032 to 1 at best, so some 4.6 MB of data would be needed, while a 300 × 200 picture
    // has about 180 KB even before it is compressed.
    const Case cases[] = {
        {"RGB", rgb, nullptr},
        {"Qt's 32-bit", pngOfFormat(QImage::Format_ARGB32), nullptr},
        {"Qt's palette", pngOfFormat(QImage::Format_Indexed8), nullptr},
        {"Qt's grey", pngOfFormat(QImage::Format_Grayscale8), nullptr},
        {"Qt's 16-bit", pngOfFormat(QImage::Format_RGBA64), nullptr},
        {"a comment after the data", assembled({header, data, text, end}), nullptr},
        {"the data in two chunks", assembled({header, firstHalf, secondHalf, end}), nullptr},
        {"interlaced", assembled({pngChunk("IHDR", pngHeader(QSize(300, 200), 2, true)), data, end}), nullptr},
        {"nothing", {}, "does not begin as a PNG"},
        {"a JPEG", QByteArray("\xff\xd8\xff\xe0", 4) + QByteArray(100, 'j'), "does not begin as a PNG"},
        {"cut short before its end", rgb.chopped(12), "cut short before its end chunk"},
        {"cut short in its data", rgb.first(rgb.indexOf("IDAT") + 40), "cut short in its IDAT chunk"},
        {"cut short in a chunk's header", rgb.first(8 + header.size() + 6), "cut short inside a chunk"},
        {"junk after the signature", pngSignature + QByteArray(64, '\xee'), "junk stands where chunk 0"},
        {"bytes after its end", rgb + "tail", "bytes follow its end chunk"},
        {"the data first", assembled({data, header, end}), "first chunk is no header"},
        {"a short header", assembled({pngChunk("IHDR", pngHeader(QSize(300, 200)).chopped(1)), data, end}), "13"},
        {"no data", assembled({header, end}), "no image data"},
        {"data split by a comment", assembled({header, firstHalf, text, secondHalf, end}), "split by other chunks"},
        {"a palette picture without its palette",
         assembled({pngChunk("IHDR", pngHeader(QSize(300, 200), 3)), data, end}), "palette is missing"},
        {"RGB at 4 bits", assembled({pngChunk("IHDR", pngHeader(QSize(300, 200)).replace(8, 1, "\x04", 1)), data, end}),
         "colour type 2 at 4 bits"},
        {"an unknown colour type", assembled({pngChunk("IHDR", pngHeader(QSize(300, 200), 5)), data, end}),
         "colour type 5"},
        {"no width", withDeclaredSize(rgb, 0, 200), "0 × 200"},
        {"a width past PNG's", withDeclaredSize(rgb, 0x80000000U, 200), "2147483648 × 200"},
        {"40000 × 40000 pixels declared", withDeclaredSize(rgb, 40000, 40000), "cannot hold the 40000 × 40000"},
        {"the largest size PNG allows declared", withDeclaredSize(rgb, 0x7fffffff, 0x7fffffff), "cannot hold"},
        {"40000 × 40000 pixels interlaced",
         assembled({pngChunk("IHDR", pngHeader(QSize(40000, 40000), 2, true)), data, end}), "cannot hold"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<QString> problem = PngLayout::problem(c.bytes);
        if (!c.problem) {
            EXPECT_EQ(problem, std::nullopt);
            continue;
        }
        // An assertion, because the next line reads the text; without a value there is nothing to
        // read.
        ASSERT_TRUE(problem.has_value());
        // Only a part of the reason is compared, so the wording around it may change, while the
        // numbers named in some cases must appear.
        EXPECT_TRUE(problem->contains(QString::fromUtf8(c.problem))) << problem->toStdString();
    }
}

} // namespace
