#pragma once

#include <QLayout>
#include <QWidget>

namespace qm {

// Takes a widget out of its layout and off the screen now and deletes it once the event
// loop is back: the widget may be the one whose click is being handled.
inline void removeLater(QLayout* layout, QWidget* widget)
{
    layout->removeWidget(widget);
    widget->hide();
    widget->deleteLater();
}

} // namespace qm
