#pragma once

// What the benches of the floating panels do to a panel as a user would: paint it whole,
// press a key in it, close it.

#include "app/App/FloatingPanelController.hpp"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QWidget>

namespace qm::bench {

// Paints the whole panel as its window shows it. (An offscreen window is not exposed at
// once after it shows, and a repaint would paint nothing.)
inline void paintPanel(const FloatingPanelController& controller) { (void)controller.panel()->grab(); }

// A key pressed and let go over `target`.
inline void pressKey(QWidget* target, int key, const QString& text = {})
{
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &up);
}

// Dismisses the panel and waits for it to fade out; its content goes, as the event loop
// would take it, before the next opening.
inline void closePanel(FloatingPanelController& controller)
{
    controller.dismiss();
    QElapsedTimer waited;
    waited.start();
    while (controller.panel() && controller.panel()->isVisible() && waited.elapsed() < 2000)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace qm::bench
