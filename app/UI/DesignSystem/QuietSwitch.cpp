/*
 * Keeps the on/off state in QAbstractButton and the knob's place in `knob_`, a value running from
 * 0 (off) to 1 (on). State changes pass through checkStateSet(), which sends the knob to its new
 * end. paintEvent() reads that one value for both the track's colour and the knob's position, so
 * they move together.
 */
#include "app/UI/DesignSystem/QuietSwitch.hpp"

#include "app/UI/DesignSystem/KeyboardFocusRing.hpp"
#include "app/UI/DesignSystem/QuietAppearance.hpp"
#include "app/UI/DesignSystem/QuietPalette.hpp"
#include "app/UI/DesignSystem/SpringValue.hpp"

#include <QPainter>
#include <QPainterPath>

namespace qm {

QuietSwitch::QuietSwitch(QWidget* parent)
    : QAbstractButton(parent), knob_(new SpringValue(this, 0.0))
{
    new KeyboardFocusRing(*this, [this] {
        const QRectF track = trackRect();
        return KeyboardFocusRing::Outline{track, track.height() / 2.0};
    });
    setCheckable(true);
    // Tab reaches the switch, but a click does not take the focus from elsewhere.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
}

void QuietSwitch::setCheckedAtOnce(bool checked)
{
    // The order matters: setChecked() starts the slide through checkStateSet(), and the next line
    // then puts the knob at its end. toggled() is still emitted if the state changed.
    setChecked(checked);
    knob_->setImmediately(checked ? 1.0 : 0.0);
}

double QuietSwitch::knobTarget() const { return knob_->target(); }

void QuietSwitch::checkStateSet() { knob_->animateTo(isChecked() ? 1.0 : 0.0); }

// A click flips the state without checkStateSet(): the knob must follow it too.
void QuietSwitch::nextCheckState()
{
    QAbstractButton::nextCheckState();
    checkStateSet();
}

QRectF QuietSwitch::trackRect() const { return QRectF(rect()).adjusted(1, 1, -1, -1); }

void QuietSwitch::paintEvent(QPaintEvent*)
{
    const QPalette palette = QuietAppearance::appearancePalette(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(QuietAppearance::enabledOpacity(this));

    const QRectF track = trackRect();
    const double radius = track.height() / 2.0;
    const double t = knob_->value();
    QColor off = QuietAppearance::primaryAt(palette, QuietAppearance::isDark(palette) ? 0.16 : 0.12);
    QColor on = QuietPalette::accent(palette);
    const QColor fill = QuietAppearance::mix(off, on, t);
    QPainterPath path;
    path.addRoundedRect(track, radius, radius);
    painter.fillPath(path, fill);

    const double knobSize = track.height() - 3.0;
    // At 32 × 18 the track is 30 × 16, the knob 13 and the travel 14, which leaves 1.5 pixels
    // around the knob at either end.
    const double travel = track.width() - knobSize - 3.0;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // In a right-to-left UI the knob runs the other way, so on is at the left.
    const double offset = rtl ? (1.0 - t) * travel : t * travel;
    const QRectF knob(track.left() + 1.5 + offset, track.top() + 1.5, knobSize, knobSize);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 30));
    // Drawn before the knob, so only a thin edge shows below it.
    painter.drawEllipse(knob.translated(0, 0.6));
    painter.setBrush(QColor(255, 255, 255));
    painter.drawEllipse(knob);
}

} // namespace qm
