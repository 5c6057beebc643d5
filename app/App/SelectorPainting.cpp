/*
 * Stateless drawing helpers that work out a rectangle from the pointer, the bounds or the text's
 * width and paint into the caller's painter. The drawing functions save and restore the painter's
 * state, so the caller's pen, font and clip survive. drawLoupe combines the others: loupeRect
 * places the circle, stillPixel maps the pointer into the still, and drawGlassPill backs the
 * coordinate label.
 */
#include "app/App/SelectorPainting.hpp"

#include "app/UI/DesignSystem/QuietAppearance.hpp"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace qm::SelectorPainting {

namespace {

constexpr double loupeSide = 104;
constexpr double loupeOffset = 20;
constexpr double edgeMargin = 12;
// Screen points shown across the loupe, so each takes 104 / 20 = 5.2 px.
constexpr double sampledPoints = 20;

QString pixelLabel(QPointF pixel)
{
    return QStringLiteral("%1, %2")
        .arg(static_cast<qint64>(std::round(pixel.x())))
        .arg(static_cast<qint64>(std::round(pixel.y())));
}

} // namespace

QColor champagne() { return QColor::fromRgbF(0.784f, 0.663f, 0.494f); }

void drawGlassPill(QPainter& painter, const QRectF& rect)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Half the height as radius turns both ends into semicircles.
    const double radius = rect.height() / 2;
    painter.setBrush(QColor::fromRgbF(0.09f, 0.09f, 0.09f, 0.84f));
    painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.18f), 0.75));
    painter.drawRoundedRect(rect, radius, radius);
    painter.restore();
}

QFont statusPillFont() { return QuietAppearance::font(12, QFont::Medium); }

QRectF drawCentredStatusPill(QPainter& painter, const QRectF& bounds, const QString& text, double bottomInset)
{
    const QFont font = statusPillFont();
    const QFontMetricsF metrics(font);
    // The 26 is 13 px of padding per side, taken off again for the text. The width has no cap, so
    // a long text can run past `bounds`.
    const double width = metrics.horizontalAdvance(text) + 26;
    const QRectF pill(bounds.center().x() - width / 2, bounds.bottom() - bottomInset - 28, width, 28);
    drawGlassPill(painter, pill);
    painter.save();
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(pill.adjusted(13, 0, -13, 0), Qt::AlignVCenter | Qt::AlignLeft, text);
    painter.restore();
    return pill;
}

QRectF loupeRect(QPointF cursor, const QRectF& bounds)
{
    const double reach = loupeSide + loupeOffset;
    // On bounds 1920 wide the loupe flips once the pointer passes x 1784: at 1800 it covers 1676
    // to 1780, again 20 px from the pointer. The two axes flip independently.
    const double x = bounds.right() - edgeMargin < cursor.x() + reach ? cursor.x() - reach : cursor.x() + loupeOffset;
    const double y = cursor.y() + reach > bounds.bottom() - edgeMargin ? cursor.y() - reach : cursor.y() + loupeOffset;
    return QRectF(x, y, loupeSide, loupeSide);
}

QPointF stillPixel(QPointF cursor, const QImage& still, QSizeF screenSize)
{
    // Treating a side under 1 as 1 avoids a division by zero. A still 3840 wide on a screen 1920
    // wide has a scale of 2, so x 100 maps to 200.
    const double sx = still.width() / std::max(screenSize.width(), 1.0);
    const double sy = still.height() / std::max(screenSize.height(), 1.0);
    return QPointF(cursor.x() * sx, cursor.y() * sy);
}

void drawLoupe(QPainter& painter, QPointF cursor, const QRectF& bounds, const QImage& still)
{
    if (still.isNull()) {
        return;
    }
    const QRectF loupe = loupeRect(cursor, bounds);
    const QPointF pixel = stillPixel(cursor, still, bounds.size());
    // The horizontal scale serves both sides, as the pixels are square.
    const double k = sampledPoints * still.width() / std::max(bounds.width(), 1.0);
    // The sample is centred on the pixel, then shifted to stay within the still: with k at 20,
    // pixel 5 would start at -5 and starts at 0. The max comes last, so a still smaller than the
    // sample also starts at 0.
    const QRectF sample(std::max(std::min(pixel.x() - k / 2, still.width() - k), 0.0),
                        std::max(std::min(pixel.y() - k / 2, still.height() - k), 0.0), k, k);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath circle;
    circle.addEllipse(loupe);
    painter.setClipPath(circle);
    // Smoothing would blend neighbouring pixels; without it each one is enlarged as a hard-edged
    // block.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(loupe, still, sample);
    painter.setPen(QPen(champagne(), 1.2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(loupe.center().x() - 3, loupe.center().y() - 3, 6, 6));
    painter.restore();

    // The circular clip ended with the restore above; under it the label would vanish and the ring
    // would lose its outer half.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.75f), 1.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(loupe);
    const QString label = pixelLabel(pixel);
    const QFont font = QuietAppearance::font(10, QFont::Medium);
    const double width = QFontMetricsF(font).horizontalAdvance(label) + 14;
    const QRectF pill(loupe.center().x() - width / 2, loupe.bottom() + 4, width, 18);
    drawGlassPill(painter, pill);
    painter.setFont(font);
    painter.setPen(QColor::fromRgbF(1, 1, 1, 0.92f));
    // "x, y" in any language.
    painter.setLayoutDirection(Qt::LeftToRight);
    painter.drawText(pill.adjusted(7, 0, -7, 0), Qt::AlignVCenter | Qt::AlignLeft, label);
    painter.restore();
}

} // namespace qm::SelectorPainting
