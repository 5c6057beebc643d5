#pragma once

// PNG files made byte by byte, for tests and benches that need pictures Qt's encoder would
// take seconds over (tens of megapixels) or could not write at all (damaged ones).

#include <QByteArray>
#include <QByteArrayView>
#include <QSize>
#include <QtEndian>
#include <array>
#include <cstdint>
#include <zlib.h>

namespace qm::test {

inline const QByteArray pngSignature("\x89PNG\r\n\x1a\n", 8);

// The CRC-32 a PNG chunk ends with, over its type and data.
inline quint32 pngChunkCrc(QByteArrayView typeAndData)
{
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t{};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int bit = 0; bit < 8; ++bit)
                c = (c >> 1) ^ (0xedb88320U & (0U - (c & 1U)));
            t[n] = c;
        }
        return t;
    }();
    quint32 crc = 0xffffffffU;
    for (const char byte : typeAndData)
        crc = table[(crc ^ static_cast<quint8>(byte)) & 0xffU] ^ (crc >> 8);
    return ~crc;
}

// A PNG chunk: its length, type, data and checksum.
inline QByteArray pngChunk(const char* type, const QByteArray& data)
{
    QByteArray chunk(4, Qt::Uninitialized);
    qToBigEndian(static_cast<quint32>(data.size()), chunk.data());
    const QByteArray typeAndData = QByteArray(type) + data;
    chunk += typeAndData;
    QByteArray crc(4, Qt::Uninitialized);
    qToBigEndian(pngChunkCrc(typeAndData), crc.data());
    return chunk + crc;
}

// The data of a header chunk: `size`, 8 bits a sample, `colourType` (2: RGB), `interlaced`.
inline QByteArray pngHeader(QSize size, quint8 colourType = 2, bool interlaced = false)
{
    QByteArray header(13, '\0');
    qToBigEndian(static_cast<quint32>(size.width()), header.data());
    qToBigEndian(static_cast<quint32>(size.height()), header.data() + 4);
    header[8] = 8;
    header[9] = static_cast<char>(colourType);
    header[12] = interlaced ? 1 : 0;
    return header;
}

// An RGB picture of `size`, each row filtered "none": broad bands of colour and, over the
// top `grainyShare` of its rows, a grain in the two low bits of each sample as a
// photograph's is, so that the file is as large as such a photograph's. Deflated at level 1,
// quickly.
inline QByteArray rgbPng(QSize size, double grainyShare = 0)
{
    const int grainyRows = static_cast<int>(grainyShare * size.height());
    const qsizetype row = 1 + 3 * qsizetype(size.width());
    QByteArray pixels(row * size.height(), Qt::Uninitialized);
    std::uint32_t noise = 2463534242U;
    int y = 0;
    const auto grain = [&] {
        if (y >= grainyRows)
            return 0;
        noise ^= noise << 13;
        noise ^= noise >> 17;
        noise ^= noise << 5;
        return static_cast<int>(noise & 3U);
    };
    for (; y < size.height(); ++y) {
        char* line = pixels.data() + y * row;
        line[0] = 0;
        for (int x = 0; x < size.width(); ++x) {
            line[1 + 3 * x] = static_cast<char>((x / 64) * 40 + grain());
            line[2 + 3 * x] = static_cast<char>((y / 64) * 30 + grain());
            line[3 + 3 * x] = static_cast<char>(((x + y) / 128) * 20 + grain());
        }
    }
    // qCompress puts the length in front of the zlib stream.
    return pngSignature + pngChunk("IHDR", pngHeader(size)) + pngChunk("IDAT", qCompress(pixels, 1).mid(4))
        + pngChunk("IEND", {});
}

// An interlaced RGB picture of `size`, its rows pass by pass as Adam7 orders them, each
// filtered "none"; a gradient, so that every pass has something of its own.
inline QByteArray interlacedRgbPng(QSize size)
{
    // Each pass's first column and row, and its steps across and down.
    constexpr int adam7[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                 {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    QByteArray pixels;
    for (const auto& [x0, y0, dx, dy] : adam7) {
        if (x0 >= size.width() || y0 >= size.height())
            continue;
        for (int y = y0; y < size.height(); y += dy) {
            pixels += '\0';
            for (int x = x0; x < size.width(); x += dx)
                pixels += QByteArray(1, static_cast<char>(x * 7)) + static_cast<char>(y * 5) + static_cast<char>(x + y);
        }
    }
    return pngSignature + pngChunk("IHDR", pngHeader(size, 2, true)) + pngChunk("IDAT", qCompress(pixels).mid(4))
        + pngChunk("IEND", {});
}

// A grey PNG of `width` × `declaredRows` pixels whose image data holds only its first
// `presentRows` rows, all black: gigabytes of pixels deflated a piece at a time into a few
// megabytes, never held whole. At `level` 9 deflate packs them as tightly as it can.
inline QByteArray blackRowsPng(quint32 width, quint32 declaredRows, quint32 presentRows, int level = 1)
{
    const QByteArray row(1 + qsizetype(width), '\0');
    QByteArray deflated;
    QByteArray piece(1 << 16, Qt::Uninitialized);
    z_stream stream{};
    deflateInit(&stream, level);
    for (quint32 y = 0; y < presentRows; ++y) {
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(row.data()));
        stream.avail_in = static_cast<uInt>(row.size());
        const int flush = y + 1 == presentRows ? Z_FINISH : Z_NO_FLUSH;
        do {
            stream.next_out = reinterpret_cast<Bytef*>(piece.data());
            stream.avail_out = static_cast<uInt>(piece.size());
            deflate(&stream, flush);
            deflated.append(piece.constData(), piece.size() - stream.avail_out);
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    return pngSignature + pngChunk("IHDR", pngHeader(QSize(int(width), int(declaredRows)), 0))
        + pngChunk("IDAT", deflated) + pngChunk("IEND", {});
}

// `png` with a header declaring `width` × `height`, its checksum right: only the size lies.
inline QByteArray withDeclaredSize(QByteArray png, quint32 width, quint32 height)
{
    // The header chunk's type follows the 8-byte signature and its 4-byte length.
    constexpr qsizetype type = 12;
    qToBigEndian(width, png.data() + type + 4);
    qToBigEndian(height, png.data() + type + 8);
    qToBigEndian(pngChunkCrc(QByteArrayView(png).sliced(type, 4 + 13)), png.data() + type + 4 + 13);
    return png;
}

} // namespace qm::test
