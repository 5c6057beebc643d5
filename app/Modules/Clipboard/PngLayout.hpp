#pragma once

#include <QByteArrayView>
#include <QString>
#include <QVarLengthArray>
#include <cstdint>
#include <functional>
#include <optional>

namespace qm {

// Whether bytes are laid out as a whole PNG, read from the chunks' headers alone: no pixel
// is decoded and no checksum computed, so a picture of any size takes microseconds. Whole
// is: the signature; the header chunk first, with a size, bit depth and colour type that
// PNG allows; a palette where the colour type needs one; the image data in one run of
// chunks, enough of it to hold the pixels the header declares at deflate's greatest
// compression; the end chunk last, with nothing after it; every chunk inside the bytes.
namespace PngLayout {

// What the header chunk declares.
struct Header {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint8_t depth = 0;
    std::uint8_t colourType = 0;
    bool interlaced = false;
};

// One chunk as it stands in the bytes.
struct Chunk {
    QByteArrayView type;
    QByteArrayView data;
    std::uint32_t crc = 0; // as stored after the data
};

// One pass over the picture's rows, as the image data holds them: a picture that is not
// interlaced has one, an interlaced one the seven of Adam7 that have pixels. Each row
// begins with its filter byte, which `rowBytes` leaves out.
struct Pass {
    std::uint64_t rows = 0;
    std::uint64_t rowBytes = 0;
};
using Passes = QVarLengthArray<Pass, 7>;

// Why the bytes are no whole PNG, for the log; nothing when they are.
std::optional<QString> problem(QByteArrayView bytes);

// Of bytes that are a whole PNG (no problem): the header, and each chunk after it in
// order, for as long as `visit` asks for more.
Header header(QByteArrayView whole);
void forEachChunk(QByteArrayView whole, const std::function<bool(const Chunk&)>& visit);
// The passes of a valid header.
Passes passes(const Header& header);

} // namespace PngLayout
} // namespace qm
