/*
 * Covers a display with a still image of it, draws a loupe and a colour code at the pointer, and
 * reports the colour that is clicked. Mouse moves only change pointer_ and request a repaint;
 * paintEvent draws from pointer_ and still_. A press calls onPick or onCancel and does not close
 * the window itself. colorAt serves both the label and the pick, so the two agree for the same
 * position.
 */
#include "app/Modules/MicroUtilities/ColorSamplerOverlay.hpp"

#include "app/App/SelectorPainting.hpp"
#include "app/App/UsableOverModalDialog.hpp"
#include "app/UI/DesignSystem/QuietAppearance.hpp"

#include <QCursor>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace qm {

namespace {

constexpr double chipSide = 12;
constexpr double labelHeight = 22;
// Below the loupe's own coordinate pill (4 + 18 points).
constexpr double labelOffset = 26;

// Two upper-case digits for each channel, without alpha: 255, 128, 0 gives "#FF8000".
QString hexText(const QColor& color)
{
    return QString::asprintf("#%02X%02X%02X", color.red(), color.green(), color.blue());
}

} // namespace

ColorSamplerOverlay::ColorSamplerOverlay(CaptureDisplay display, QImage still, const QString& title)
    : QWidget(nullptr,
              Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::X11BypassWindowManagerHint
                  | Qt::NoDropShadowWindowHint)
    , display_(std::move(display))
    , still_(std::move(still))
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Qt does not clear the background with this attribute, so paintEvent has to fill every
    // damaged rectangle, in black when there is no still.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setWindowTitle(title);
    // Without tracking, moves would arrive only while a button is held.
    setMouseTracking(true);
    setCursor(Qt::CrossCursor);
    setGeometry(display_.frame);
    // Begun from the studio brought up over a save dialog, say.
    makeUsableOverModalDialog(*this);
    // Shows the loupe before the first move. With a frame starting at x = 1920, a cursor at 2000
    // becomes 80; a cursor on another display leaves pointer_ empty.
    const QPointF local = QCursor::pos() - display_.frame.topLeft();
    if (QRectF(QPointF(0, 0), display_.frame.size()).contains(local)) {
        pointer_ = local;
    }
}

QColor ColorSamplerOverlay::colorAt(QPointF local) const
{
    if (still_.isNull()) {
        return {};
    }
    const QPointF pixel = SelectorPainting::stillPixel(local, still_, QSizeF(display_.frame.size()));
    // A position on the far edge would fall one past the last pixel: in a still 100 pixels wide,
    // 100 becomes 99.
    const int x = std::clamp(static_cast<int>(std::floor(pixel.x())), 0, still_.width() - 1);
    const int y = std::clamp(static_cast<int>(std::floor(pixel.y())), 0, still_.height() - 1);
    return still_.pixelColor(x, y);
}

// Must enclose all that paintEvent draws around the pointer, or moving would leave traces behind.
// Below the loupe it reaches 26 + 22 + 4 = 52 points.
QRect ColorSamplerOverlay::decorationRect(QPointF local) const
{
    const QRectF loupe = SelectorPainting::loupeRect(local, QRectF(rect()));
    // The coordinate pill and the colour label are centred under the loupe and may be
    // wider than it.
    return loupe.adjusted(-60, -2, 60, labelOffset + labelHeight + 4).toAlignedRect();
}

void ColorSamplerOverlay::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setClipRegion(event->region());
    // Only the damaged part of the still is drawn: the loupe follows the pointer.
    const double sx = still_.width() / std::max(1.0, double(width()));
    const double sy = still_.height() / std::max(1.0, double(height()));
    for (const QRect& damaged : event->region()) {
        if (still_.isNull()) {
            painter.fillRect(damaged, Qt::black);
        } else {
            // The damaged area is scaled to pixels of the still. For a 3840 pixel still in a 1920
            // point window the factor is 2, so x 100 and width 50 read from 200 and width 100.
            painter.drawImage(QRectF(damaged), still_,
                              QRectF(damaged.x() * sx, damaged.y() * sy, damaged.width() * sx, damaged.height() * sy));
        }
    }
    if (!pointer_) {
        return;
    }
    const QRectF bounds(rect());
    SelectorPainting::drawLoupe(painter, *pointer_, bounds, still_);

    const QColor color = colorAt(*pointer_);
    const QString text = hexText(color);
    const QFont font = QuietAppearance::font(11.5, QFont::DemiBold);
    // The 26 covers 9 before the chip, 6 between chip and text, 8 at the right end and 3 to spare.
    // The text thus starts at 9 + 12 + 6 = 27, the chipSide + 15 used below.
    const double width = QFontMetricsF(font).horizontalAdvance(text) + chipSide + 26;
    const QRectF loupe = SelectorPainting::loupeRect(*pointer_, bounds);
    const QRectF label(loupe.center().x() - width / 2, loupe.bottom() + labelOffset, width, labelHeight);
    SelectorPainting::drawGlassPill(painter, label);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF chip(label.left() + 9, label.center().y() - chipSide / 2, chipSide, chipSide);
    painter.setBrush(color);
    painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.6f), 1));
    painter.drawRoundedRect(chip, 3, 3);
    painter.setFont(font);
    painter.setPen(Qt::white);
    // "#RRGGBB" in any language.
    painter.setLayoutDirection(Qt::LeftToRight);
    painter.drawText(label.adjusted(chipSide + 15, 0, -8, 0), Qt::AlignVCenter | Qt::AlignLeft, text);
}

void ColorSamplerOverlay::movePointer(std::optional<QPointF> local)
{
    // Only what the loupe covered and will cover is painted again.
    QRegion dirty;
    if (pointer_) {
        dirty += decorationRect(*pointer_);
    }
    // The old area has to be collected before this line, since decorationRect depends on the
    // position.
    pointer_ = local;
    if (pointer_) {
        dirty += decorationRect(*pointer_);
    }
    update(dirty);
}

void ColorSamplerOverlay::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF local = event->position();
    // While a button is held, moves also arrive from outside the window; those hide the loupe.
    movePointer(rect().contains(local.toPoint()) ? std::optional(local) : std::nullopt);
}

void ColorSamplerOverlay::leaveEvent(QEvent*) { movePointer(std::nullopt); }

// Giving up the keyboard counts as a cancel; the argument is not used.
void ColorSamplerOverlay::yieldKeyboard(const QString&)
{
    if (onCancel) {
        onCancel();
    }
}

// The left button picks at the press position itself, not at the last pointer_. Any other button
// cancels, and one press never does both.
void ColorSamplerOverlay::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        if (onPick) {
            onPick(colorAt(event->position()));
        }
        return;
    }
    if (onCancel) {
        onCancel();
    }
}

} // namespace qm
