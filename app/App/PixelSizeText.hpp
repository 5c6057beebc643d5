#pragma once

#include <QSize>
#include <QString>

namespace qm {

class LocalizationManager;

namespace PixelSizeText {

// "1280 × 720 px": a size in pixels with the language's one word for the unit, wherever
// an image, a selection or an export shows its size.
QString of(QSize pixels, const LocalizationManager& texts);

} // namespace PixelSizeText

} // namespace qm
