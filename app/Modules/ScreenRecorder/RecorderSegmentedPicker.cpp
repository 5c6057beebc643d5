/*
 * Draws a row of equal segments and reports clicks on them. Painting and hit testing both take
 * their rectangles from segmentRect, so what is drawn is what reacts. A click only emits
 * segmentChosen; the highlight moves when the owner answers with setSelectedIndex, which emits
 * nothing and so cannot start a loop.
 */
#include "app/Modules/ScreenRecorder/RecorderSegmentedPicker.hpp"

#include "app/UI/DesignSystem/QuietAppearance.hpp"
#include "app/UI/DesignSystem/QuietPalette.hpp"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QTextOption>

namespace qm {

RecorderSegmentedPicker::RecorderSegmentedPicker(QStringList titles, int width, QWidget* parent)
    : QWidget(parent), titles_(std::move(titles))
{
    const QFontMetrics metrics(titleFont());
    int widest = 0;
    for (const QString& title : std::as_const(titles_)) {
        widest = std::max(widest, metrics.horizontalAdvance(title));
    }
    constexpr int segmentPadding = 12;
    // Three titles of which the widest takes 60 pixels need 3 * (60 + 12) = 216, which wins over a
    // requested width of 196.
    setFixedSize(std::max(width, static_cast<int>(titles_.size()) * (widest + segmentPadding)), 20);
    setCursor(Qt::PointingHandCursor);
}

QFont RecorderSegmentedPicker::titleFont() const
{
    QFont titles = font();
    titles.setPixelSize(12);
    titles.setWeight(QFont::Medium);
    return titles;
}

void RecorderSegmentedPicker::setSelectedIndex(std::optional<int> index)
{
    if (selected_ == index) {
        return;
    }
    selected_ = index;
    update();
}

QRect RecorderSegmentedPicker::segmentRect(int index) const
{
    // At least 1, so an empty title list does not divide by zero.
    const int n = std::max<int>(1, static_cast<int>(titles_.size()));
    // Both edges are rounded down from the full width, so neighbours meet without gaps and the
    // last one ends at the border: 196 pixels in three parts give 65, 65 and 66.
    const int left = width() * index / n;
    const int right = width() * (index + 1) / n;
    const QRect r(left, 0, right - left, height());
    // Mirrored for right-to-left: segment 0 of those three then starts at 131.
    return layoutDirection() == Qt::RightToLeft ? QRect(width() - r.right() - 1, 0, r.width(), r.height()) : r;
}

void RecorderSegmentedPicker::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPalette& pal = palette();
    p.setPen(QPen(QuietPalette::hairlineBorder(pal), 1));
    p.setBrush(QuietPalette::cardSurface(pal));
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    p.setFont(titleFont());
    // A title is a paragraph in the picker's direction: "10 fps" in Arabic puts its number
    // first, on the right.
    QTextOption option(Qt::AlignCenter);
    option.setTextDirection(layoutDirection());
    option.setWrapMode(QTextOption::NoWrap);
    for (int i = 0; i < titles_.size(); ++i) {
        const QRect r = segmentRect(i);
        // False for every segment while no index is selected.
        const bool on = selected_ == i;
        if (on) {
            QColor fill = QuietPalette::accent(pal);
            fill.setAlphaF(0.22);
            p.setPen(Qt::NoPen);
            p.setBrush(fill);
            p.drawRoundedRect(QRectF(r).adjusted(2, 2, -2, -2), 4.5, 4.5);
        }
        p.setPen(on ? QuietAppearance::primary(pal) : QuietAppearance::secondary(pal));
        p.drawText(QRectF(r), titles_[i], option);
    }
}

void RecorderSegmentedPicker::mousePressEvent(QMouseEvent* event)
{
    for (int i = 0; i < titles_.size(); ++i) {
        if (segmentRect(i).contains(event->position().toPoint())) {
            emit segmentChosen(i);
            return;
        }
    }
}

} // namespace qm
