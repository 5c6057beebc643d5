/*
 * Builds a font on top of `base`, choosing between Qt's two size setters because setPixelSize
 * takes only an int.
 */
#include "app/UI/DesignSystem/PixelFont.hpp"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace qm {

QFont pixelFont(qreal pixelSize, QFont::Weight weight, QFont base)
{
    if (pixelSize == std::floor(pixelSize)) {
        base.setPixelSize(static_cast<int>(pixelSize));
    } else {
        const QScreen* screen = QGuiApplication::primaryScreen();
        const qreal dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
        // At 96 dpi, 12.5 pixels become 9.375 points.
        base.setPointSizeF(pixelSize * 72.0 / dpi);
    }
    base.setWeight(weight);
    return base;
}

} // namespace qm
