#pragma once

#include <QByteArrayView>
#include <QString>
#include <optional>

namespace qm {

// Whether bytes are laid out as a whole PNG, read from the chunks' headers alone: no pixel
// is decoded and no checksum computed, so a picture of any size takes microseconds. Whole
// is: the signature; the header chunk first, with a size, bit depth and colour type that
// PNG allows; a palette where the colour type needs one; the image data in one run of
// chunks, enough of it to hold the pixels the header declares at deflate's greatest
// compression; the end chunk last, with nothing after it; every chunk inside the bytes.
namespace PngLayout {

// Why the bytes are no whole PNG, for the log; nothing when they are.
std::optional<QString> problem(QByteArrayView bytes);

} // namespace PngLayout
} // namespace qm
