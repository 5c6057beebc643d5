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

// The outline's width at `edge`: the glyph is inset by it on every side.
int insetAt(int edge) { return std::max(1, edge / 24); }

// Four rounded squares filling `edge` with a little air around them.
QImage gridShape(int edge)
{
    QImage shape(edge, edge, QImage::Format_ARGB32_Premultiplied);
    shape.fill(Qt::transparent);
    QPainter p(&shape);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    const qreal margin = edge * 0.08;
    const qreal gap = edge * 0.14;
    const qreal cell = (edge - 2 * margin - gap) / 2;
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 2; ++column)
            p.drawRoundedRect(QRectF(margin + column * (cell + gap), margin + row * (cell + gap), cell, cell),
                              cell * 0.28, cell * 0.28);
    return shape;
}

QImage outlinedShape(const QImage& shape, int edge)
{
    const int inset = insetAt(edge);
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

constexpr int iconEdges[] = {16, 22, 24, 32, 48, 64};

} // namespace

QImage outlinedImage(const QIcon& symbol, int edge)
{
    const int glyphEdge = edge - 2 * insetAt(edge);
    return outlinedShape(
        symbol.pixmap(QSize(glyphEdge, glyphEdge)).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
        edge);
}

QIcon outlined(const QIcon& symbol)
{
    QIcon icon;
    for (int edge : iconEdges)
        icon.addPixmap(QPixmap::fromImage(outlinedImage(symbol, edge)));
    return icon;
}

QImage programImage(int edge) { return outlinedShape(gridShape(edge - 2 * insetAt(edge)), edge); }

QIcon programIcon()
{
    QIcon icon;
    for (int edge : iconEdges)
        icon.addPixmap(QPixmap::fromImage(programImage(edge)));
    return icon;
}

} // namespace qm::TrayIconArt
