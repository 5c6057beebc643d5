#pragma once

#include <QByteArrayView>
#include <QString>
#include <optional>

namespace qm {

// Whether a PNG's image data holds the picture its header declares, as a decoder would
// find it: a whole layout (PngLayout), the checksum of every chunk a decoder cannot do
// without, and a deflate stream that unpacks to every row of every pass, each row
// beginning with a filter PNG has. The pixels stream through a small buffer and are
// counted, never kept: memory stays the same whatever size is declared, and no image
// library's allocation limit turns a large picture away. It costs what unpacking does,
// some 0.2 s for an 8K screenshot: not on the UI thread.
namespace PngImageData {

// Why the bytes would not decode, for the log; nothing when they would.
std::optional<QString> problem(QByteArrayView bytes);

} // namespace PngImageData
} // namespace qm
