#pragma once

#include <QByteArrayView>
#include <QString>
#include <cstdint>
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

// The pixel data looked at, at most: an 8K picture of 16-bit RGBA rows is well within it,
// while 32 MiB made to unpack at deflate's greatest ratio would hold the recorder for
// minutes. Rows past it are taken as they come.
inline constexpr std::uint64_t mostUnpacked = 512ULL * 1024 * 1024;

// Why the bytes would not decode, for the log; nothing when they would.
std::optional<QString> problem(QByteArrayView bytes);

} // namespace PngImageData
} // namespace qm
