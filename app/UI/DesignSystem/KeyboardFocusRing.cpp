#include "app/UI/DesignSystem/KeyboardFocusRing.hpp"

#include "app/UI/DesignSystem/QuietAppearance.hpp"
#include "app/UI/DesignSystem/QuietPalette.hpp"

#include <QFocusEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>

namespace qm {

KeyboardFocusRing::KeyboardFocusRing(QWidget& control) : QObject(&control), control_(control)
{
    control_.installEventFilter(this);
}

bool KeyboardFocusRing::isShown() const { return fromKeyboard_ && control_.hasFocus(); }

void KeyboardFocusRing::paint(QPainter& painter, const QPainterPath& outline) const
{
    if (!isShown())
        return;
    const QColor accent = QuietPalette::accent(QuietAppearance::appearancePalette(&control_));
    painter.strokePath(outline, QPen(QuietAppearance::withOpacity(accent, 0.6), 2.0));
}

bool KeyboardFocusRing::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        fromKeyboard_ = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason;
    } else if (event->type() == QEvent::FocusOut) {
        fromKeyboard_ = false;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace qm
