/*
 * Watches focus changes and, when Tab or Shift+Tab caused one, scrolls the surrounding areas to
 * the control. Focus from a click scrolls nothing.
 */
#include "app/App/KeyboardFocusInView.hpp"

#include <QFocusEvent>
#include <QScrollArea>
#include <QWidget>

namespace qm {

void KeyboardFocusInView::reveal(QWidget& widget)
{
    for (QWidget* above = widget.parentWidget(); above && !above->isWindow(); above = above->parentWidget()) {
        auto* area = qobject_cast<QScrollArea*>(above);
        // Skips an area when the control is not inside its scrolled content, as with its own
        // scroll bars.
        if (area && area->widget() && area->widget()->isAncestorOf(&widget))
            area->ensureWidgetVisible(&widget);
    }
}

bool KeyboardFocusInView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn && watched->isWidgetType()) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason)
            reveal(*static_cast<QWidget*>(watched));
    }
    return QObject::eventFilter(watched, event);
}

} // namespace qm
