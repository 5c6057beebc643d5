/*
 * Turns a symbol's name into a tinted square pixmap and draws it centred in a box. paint() works
 * out the size and the device's pixel ratio, and pixmap() looks in QPixmapCache before rendering.
 * A render draws the shape in whatever colour it has, then replaces the colour, keeping only the
 * shape's transparency.
 */
#include "app/UI/DesignSystem/QuietSymbol.hpp"

#include "app/UI/DesignSystem/DrawnSymbol.hpp"
#include "app/UI/DesignSystem/SymbolIcons.hpp"

#include <QIcon>
#include <QPainter>
#include <QPixmapCache>
#include <QSet>
#include <cmath>

namespace qm::QuietSymbol {

// A font size of 13 gives 14.95, so 15 pixels; very small sizes stop at 8.
int pixelSize(double fontSize) { return std::max(8, static_cast<int>(std::round(fontSize * 1.15))); }

QPixmap pixmap(const QString& symbolName, int size, const QColor& color, qreal devicePixelRatio,
               Qt::LayoutDirection direction)
{
    const bool mirrored = direction == Qt::RightToLeft && mirrorsInRightToLeft(symbolName);
    // Whatever alters the pixels must be part of the key, or a wrong picture comes back from the
    // cache. It holds `mirrored` rather than the direction, so symbols that never flip share one
    // entry.
    const QString key = QStringLiteral("qm-symbol|%1|%2|%3|%4|%5")
                            .arg(symbolName)
                            .arg(size)
                            .arg(color.rgba(), 8, 16, QLatin1Char('0'))
                            .arg(devicePixelRatio)
                            .arg(mirrored ? QLatin1Char('m') : QLatin1Char('-'));
    QPixmap cached;
    if (QPixmapCache::find(key, &cached))
        return cached;

    // Rounded up so the image is never too small: 15 at a ratio of 1.5 is 22.5, so 23.
    const int devicePixels = static_cast<int>(std::ceil(size * devicePixelRatio));
    QImage result(devicePixels, devicePixels, QImage::Format_ARGB32_Premultiplied);
    result.fill(Qt::transparent);
    const QIcon icon = DrawnSymbol::draws(symbolName) ? QIcon() : symbolIcon(symbolName);
    {
        // The enclosing block ends this painter before the image is converted below.
        QPainter painter(&result);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        if (DrawnSymbol::draws(symbolName)) {
            DrawnSymbol::paint(painter, QRectF(result.rect()), symbolName);
        } else if (!icon.isNull()) {
            icon.paint(&painter, QRect(0, 0, devicePixels, devicePixels));
        } else {
            // No theme at all: a plain ring keeps the layout readable.
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(QPen(Qt::black, std::max(1.0, devicePixels / 10.0)));
            painter.drawEllipse(QRectF(result.rect()).adjusted(2, 2, -2, -2));
        }
        // SourceIn keeps the alpha already drawn and takes the colour from the fill, so the black
        // of the fallback ring never shows.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(result.rect(), color);
    }
    QPixmap shown = QPixmap::fromImage(mirrored ? result.mirrored(true, false) : result);
    // Makes the pixmap count as `size` logical pixels instead of its device pixels.
    shown.setDevicePixelRatio(devicePixelRatio);
    QPixmapCache::insert(key, shown);
    return shown;
}

bool mirrorsInRightToLeft(const QString& symbolName)
{
    static const QSet<QString> directional = {
        QStringLiteral("chevron.left"),         QStringLiteral("chevron.right"),
        QStringLiteral("chevron.left.circle"),  QStringLiteral("chevron.right.circle"),
        QStringLiteral("arrow.up.right"),       QStringLiteral("arrow.up.right.square"),
        QStringLiteral("return"),               QStringLiteral("arrow.uturn.backward"),
        QStringLiteral("arrow.uturn.forward"),  QStringLiteral("square.stack.3d.up"),
        QStringLiteral("square.stack.3d.up.fill"),
    };
    return directional.contains(symbolName);
}

void paint(QPainter& painter, const QRectF& box, const QString& symbolName, double fontSize, const QColor& color,
           Qt::LayoutDirection direction)
{
    const int size = pixelSize(fontSize);
    // Without a device the symbol is rendered at a ratio of 1.
    const qreal ratio = painter.device() != nullptr ? painter.device()->devicePixelRatioF() : 1.0;
    const QPixmap icon = pixmap(symbolName, size, color, ratio, direction);
    const QRectF target(box.center().x() - size / 2.0, box.center().y() - size / 2.0, size, size);
    // A box's centre can fall on half a pixel, which would blur the symbol, so its corner is moved
    // to a whole position.
    const QRectF snapped(std::round(target.x()), std::round(target.y()), size, size);
    // The source is in device pixels and the target in logical ones: at a ratio of 2, 30 × 30 goes
    // into 15 × 15.
    painter.drawPixmap(snapped, icon, QRectF(icon.rect()));
}

} // namespace qm::QuietSymbol
