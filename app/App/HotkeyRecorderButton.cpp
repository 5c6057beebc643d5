/*
 * Draws a shortcut's text on a rounded plate, with a dot before it while recording. The recording
 * flag selects the colours and adds the dot, so sizeHint and paintEvent both read it and must
 * reserve and use the same room. The plate's rectangle is shared by the painting and the keyboard
 * focus ring.
 */
#include "app/App/HotkeyRecorderButton.hpp"

#include "app/UI/DesignSystem/KeyboardFocusRing.hpp"
#include "app/UI/DesignSystem/QuietAppearance.hpp"
#include "app/UI/DesignSystem/QuietPalette.hpp"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace qm {

namespace {
constexpr qreal dotSize = 6;
constexpr qreal dotSpacing = 6;
constexpr qreal padX = 10;
constexpr qreal padY = 5;
constexpr qreal radius = 7;
} // namespace

HotkeyRecorderButton::HotkeyRecorderButton(QWidget* parent)
    : QAbstractButton(parent)
{
    // The outline is a function, so each call takes the plate from the button's size at that
    // moment.
    new KeyboardFocusRing(*this, [this] { return KeyboardFocusRing::Outline{plateRect(), radius}; });
    setFont(QuietAppearance::font(11.5, QFont::Medium));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
}

void HotkeyRecorderButton::setRecording(bool recording)
{
    if (recording_ != recording) {
        recording_ = recording;
        // The dot and its gap make the hint 12 wider, so the layout has to ask for it again.
        updateGeometry();
        update();
    }
}

QSize HotkeyRecorderButton::sizeHint() const
{
    const QFontMetricsF metrics(font());
    qreal width = metrics.horizontalAdvance(text());
    if (recording_) {
        width += dotSize + dotSpacing;
    }
    // Rounded up so the text is not clipped: a 40.3 wide text while recording gives 40.3 + 12 + 20
    // = 72.3, hence 73.
    return QSize(static_cast<int>(std::ceil(width + 2 * padX)),
                 static_cast<int>(std::ceil(metrics.height() + 2 * padY)));
}

// Half a pixel in on each side, so the 1 wide outline, centred on this edge, stays inside the
// widget.
QRectF HotkeyRecorderButton::plateRect() const { return QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5); }

void HotkeyRecorderButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPalette pal = QuietAppearance::appearancePalette(this);
    const QColor accent = QuietPalette::accent(pal);
    const QColor primary = QuietAppearance::primary(pal);

    const QRectF plate = plateRect();
    QPainterPath shape;
    shape.addRoundedRect(plate, radius, radius);
    QColor fill = recording_ ? accent : primary;
    fill.setAlphaF(recording_ ? 0.12f : 0.05f);
    p.fillPath(shape, fill);
    QColor stroke = recording_ ? accent : QuietPalette::hairlineBorder(pal);
    if (recording_) {
        stroke.setAlphaF(0.55f);
    }
    p.setPen(QPen(stroke, 1.0));
    p.drawPath(shape);

    const QFontMetricsF metrics(font());
    qreal x = padX;
    if (recording_) {
        p.setPen(Qt::NoPen);
        p.setBrush(accent);
        p.drawEllipse(QRectF(x, (height() - dotSize) / 2.0, dotSize, dotSize));
        x += dotSize + dotSpacing;
    }
    p.setPen(recording_ ? accent : primary);
    p.setFont(font());
    p.setLayoutDirection(layoutDirection());
    p.drawText(QRectF(x, 0, width() - x - padX + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
}

} // namespace qm
