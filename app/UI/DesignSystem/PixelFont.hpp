#pragma once

#include <QFont>

namespace qm {

// The system font at a size in device-independent pixels (a document "point"),
// fractional sizes included (12.5): whole sizes go through setPixelSize, fractional
// ones through the point size that Qt turns back into that many pixels.
QFont pixelFont(qreal pixelSize, QFont::Weight weight = QFont::Normal, QFont base = QFont());

} // namespace qm
