#pragma once

#include <QImage>
#include <QSize>
#include <QSizeF>

namespace qm {

// The redaction tool's source: the whole capture as square blocks, each the average of
// the pixels it covers, so nothing finer than a block survives.
namespace BlockMosaic {

// Block side in pixels: 24 on captures of 1.5 pixels per point or more, else 14, grown
// to a 22nd of the capture's shorter side; rounded half away from zero.
int blockSize(QSize pixels, QSizeF points);
// Blocks aligned to the top-left corner; a null image when it cannot be made.
QImage pixelate(const QImage& source, int block);

} // namespace BlockMosaic
} // namespace qm
