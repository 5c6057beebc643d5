/*
 * Draws a tile's rounded body and its title over a second text. Placing and painting are separate
 * steps: placeTwoLines works out the two boxes, and paintTwoLines breaks the title again at the
 * width of the box it was given. Both must therefore get the same WrappedText, or the lines drawn
 * may not match the height reserved for them.
 */
#include "app/UI/ControlCenter/TilePainting.hpp"

#include "app/UI/DesignSystem/WrappedText.hpp"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace qm::TilePainting {

void paintBody(QPainter& painter, const QRectF& body, double radius, const QColor& fill, const QColor& border)
{
    QPainterPath shape;
    shape.addRoundedRect(body, radius, radius);
    painter.fillPath(shape, fill);
    QPainterPath edge;
    // A one-pixel stroke lies half a pixel to each side of its path. Moving the path in by 0.5,
    // with the radius cut to match, keeps the border within the body's outermost pixel.
    edge.addRoundedRect(body.adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5, radius - 0.5);
    painter.strokePath(edge, QPen(border, 1.0));
}

int titleLines(const WrappedText& title, double width) { return title.lines(width, 2).size() > 1 ? 2 : 1; }

int textBlockHeight(int lines, const QFont& titleFont, const QFont& secondFont)
{
    // The 2 is the gap placeTwoLines leaves between the boxes; change both together, or the block
    // is no longer centred.
    return lines * QFontMetrics(titleFont).lineSpacing() + 2 + QFontMetrics(secondFont).height();
}

TwoLines placeTwoLines(const QRectF& box, const WrappedText& title, const QString& second, const QFont& secondFont)
{
    const int lines = titleLines(title, box.width());
    const double block = textBlockHeight(lines, title.font(), secondFont);
    // A block 40 high in a box from 0 to 60 starts at 30 - 20 = 10; one taller than the box sticks
    // out equally above and below.
    const double top = box.center().y() - block / 2;
    const QRectF titleBox(box.left(), top, box.width(), lines * QFontMetrics(title.font()).lineSpacing());
    const QRectF secondBox(box.left(), titleBox.bottom() + 2, box.width(), QFontMetrics(secondFont).height());
    return {{title.text(), title.font(), titleBox, true}, {second, secondFont, secondBox, false}};
}

void paintTwoLines(QPainter& painter, const TwoLines& lines, const WrappedText& title, bool rightToLeft,
                   const QColor& titleColor, const QColor& secondColor)
{
    const WholeText& first = lines.title;
    const int step = QFontMetrics(first.font).lineSpacing();
    // The side is already chosen from rightToLeft; without AlignAbsolute Qt could mirror it again
    // by the painter's layout direction.
    const Qt::Alignment alignment = (rightToLeft ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute | Qt::AlignVCenter;
    painter.setFont(first.font);
    painter.setPen(titleColor);
    QRectF line(first.box.left(), first.box.top(), first.box.width(), step);
    for (const QString& text : title.lines(first.box.width(), 2)) {
        painter.drawText(line, alignment, text);
        line.translate(0, step);
    }
    painter.setPen(secondColor);
    lines.second.drawElided(painter, alignment);
}

} // namespace qm::TilePainting
