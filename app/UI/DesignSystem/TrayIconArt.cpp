/*
 * Renders icons that carry their own outline, at a fixed set of sizes. A symbol is rasterised
 * smaller than the target, filled once dark and once light, and the light copy is laid over
 * shifted dark copies. The program's icon skips these steps and wraps ready-made pixels from
 * `ProgramIconPixels`.
 */
#include "app/UI/DesignSystem/TrayIconArt.hpp"

#include "app/UI/DesignSystem/QuietSymbol.hpp"
#include "app/UI/DesignSystem/SymbolIcons.hpp"
#include "core/Brand/ProgramIconPixels.hpp"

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
    // SourceIn colours only where the shape has alpha, so soft edges survive.
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(out.rect(), colour);
    return out;
}

QImage outlinedShape(const QImage& shape, int edge)
{
    const int inset = ProgramIconPixels::outlineWidth(edge);
    const QImage dark = filled(shape, QColor(20, 20, 24, 235));
    const QImage light = filled(shape, QColor(248, 248, 248));

    QImage art(edge, edge, QImage::Format_ARGB32_Premultiplied);
    art.fill(Qt::transparent);
    QPainter p(&art);
    // Stamps the dark copy at each offset but the centre: an inset of 1 makes 8 stamps, 2 makes
    // 24.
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
    // Leaves room for the outline on both sides: with an outline of 2, an edge of 32 gives a glyph
    // of 28.
    const int glyphEdge = edge - 2 * ProgramIconPixels::outlineWidth(edge);
    return outlinedShape(
        symbol.pixmap(QSize(glyphEdge, glyphEdge)).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
        edge);
}

namespace {

QIcon outlinedIcon(const QIcon& symbol, bool mirrored)
{
    QIcon icon;
    for (int edge : iconEdges) {
        const QImage image = outlinedImage(symbol, edge);
        // Flipping after outlining is harmless, since the outline spreads equally to both sides.
        icon.addPixmap(QPixmap::fromImage(mirrored ? image.mirrored(true, false) : image));
    }
    return icon;
}

} // namespace

QIcon outlined(const QIcon& symbol) { return outlinedIcon(symbol, false); }

QIcon outlinedSymbol(const QString& symbolName, Qt::LayoutDirection direction)
{
    return outlinedIcon(symbolIcon(symbolName),
                        direction == Qt::RightToLeft && QuietSymbol::mirrorsInRightToLeft(symbolName));
}

// The launcher draws the same pixels before Qt is loaded.
QImage programImage(int edge)
{
    const std::vector<std::uint32_t> pixels = ProgramIconPixels::render(edge);
    // This QImage only borrows the vector's memory, so copy() must take the pixels before `pixels`
    // is destroyed on return.
    return QImage(reinterpret_cast<const uchar*>(pixels.data()), edge, edge, QImage::Format_ARGB32_Premultiplied)
        .copy();
}

QIcon programIcon()
{
    QIcon icon;
    for (int edge : iconEdges)
        icon.addPixmap(QPixmap::fromImage(programImage(edge)));
    return icon;
}

} // namespace qm::TrayIconArt
