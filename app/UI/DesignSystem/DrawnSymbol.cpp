/*
 * Draws a disc and clears a minus or a cross out of it, chosen by the symbol's name. The names are
 * known only to markOf, which both draws and paint ask, so the two agree on what can be drawn.
 */
#include "app/UI/DesignSystem/DrawnSymbol.hpp"

#include <QPainter>
#include <QPainterPath>

namespace qm::DrawnSymbol {
namespace {

enum class Mark { none, minus, cross };

Mark markOf(const QString& symbolName)
{
    if (symbolName == QLatin1String("minus.circle.fill")) {
        return Mark::minus;
    }
    if (symbolName == QLatin1String("xmark.circle.fill")) {
        return Mark::cross;
    }
    return Mark::none;
}

// Anything but a minus comes out as a cross, so paint turns Mark::none away before calling this.
QPainterPath markPath(Mark mark, const QRectF& disc)
{
    QPainterPath path;
    const QPointF c = disc.center();
    if (mark == Mark::minus) {
        const double half = disc.width() * 0.24;
        path.moveTo(c.x() - half, c.y());
        path.lineTo(c.x() + half, c.y());
    } else {
        // 0.17 both across and down puts the ends about 0.24 of the width from the centre, the
        // same reach as the minus.
        const double half = disc.width() * 0.17;
        path.moveTo(c.x() - half, c.y() - half);
        path.lineTo(c.x() + half, c.y() + half);
        path.moveTo(c.x() + half, c.y() - half);
        path.lineTo(c.x() - half, c.y() + half);
    }
    return path;
}

} // namespace

bool draws(const QString& symbolName) { return markOf(symbolName) != Mark::none; }

void paint(QPainter& painter, const QRectF& box, const QString& symbolName)
{
    const Mark mark = markOf(symbolName);
    if (mark == Mark::none) {
        return;
    }
    // The shorter side decides, so the disc stays round: a box of 20 by 16 gives 16 * 0.92 =
    // 14.72.
    const double side = std::min(box.width(), box.height()) * 0.92;
    const QRectF disc(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
    // Without the save and restore, the caller's painter would be left in Clear mode and go on
    // erasing.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawEllipse(disc);
    // The mark is cut out, so whatever lies under the symbol shows through it.
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    // Clear ignores the pen's colour and makes the pixels transparent, so the cut shows only on a
    // device with an alpha channel.
    painter.setPen(QPen(Qt::black, side * 0.16, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(markPath(mark, disc));
    painter.restore();
}

} // namespace qm::DrawnSymbol
