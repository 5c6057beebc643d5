#include "app/UI/DesignSystem/TrayIconArt.hpp"

#include <QPainter>
#include <QPixmap>

namespace qm::TrayIconArt {

namespace {

// The glyph's shape, filled with one colour.
QImage filled(const QImage& shape, const QColor& colour)
{
    QImage out(shape.size(), QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.drawImage(0, 0, shape);
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(out.rect(), colour);
    return out;
}

} // namespace

QImage outlinedImage(const QIcon& symbol, int edge)
{
    // The glyph inset by the outline's width on every side.
    const int inset = std::max(1, edge / 24);
    const int glyphEdge = edge - 2 * inset;
    const QImage shape =
        symbol.pixmap(QSize(glyphEdge, glyphEdge)).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage dark = filled(shape, QColor(20, 20, 24, 235));
    const QImage light = filled(shape, QColor(248, 248, 248));

    QImage art(edge, edge, QImage::Format_ARGB32_Premultiplied);
    art.fill(Qt::transparent);
    QPainter p(&art);
    for (int dx = -inset; dx <= inset; ++dx)
        for (int dy = -inset; dy <= inset; ++dy)
            if (dx != 0 || dy != 0)
                p.drawImage(inset + dx, inset + dy, dark);
    p.drawImage(inset, inset, light);
    return art;
}

QIcon outlined(const QIcon& symbol)
{
    QIcon icon;
    for (int edge : {16, 22, 24, 32, 48, 64})
        icon.addPixmap(QPixmap::fromImage(outlinedImage(symbol, edge)));
    return icon;
}

} // namespace qm::TrayIconArt
