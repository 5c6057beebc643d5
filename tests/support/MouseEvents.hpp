#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QPointF>
#include <QWidget>

namespace qm::test {

// A mouse event at `local` in `widget`, delivered at once.
inline void sendMouse(QWidget* widget, QEvent::Type type, QPointF local, Qt::MouseButton button,
                      Qt::MouseButtons held)
{
    QMouseEvent event(type, local, widget->mapToGlobal(local), button, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

} // namespace qm::test
