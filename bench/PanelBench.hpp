#pragma once

// What the benches of the floating panels over a user's long list do to a panel as a user
// would: open it, paint it whole, press a key in it, scroll it, close it; each timed as a
// figure (bench/BenchFigures.hpp).

#include "app/App/FloatingPanelController.hpp"
#include "bench/BenchFigures.hpp"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QScrollBar>
#include <QWidget>

#include <functional>
#include <string>

namespace qm::bench {

// The budgets of every panel over a user's list, at the list file's size limit: opening
// until painted, a key until painted, a tick or a page of scrolling within a frame, and
// what the open panel holds for the whole list beyond what it holds for a screenful (the
// rows' places, tens of bytes an item, never a widget per item).
inline constexpr double openBudgetMs = 100;
inline constexpr double keyBudgetMs = 50;
inline constexpr double frameBudgetMs = 16;
inline constexpr double heldBudgetMiB = 4;

// A key pressed and let go over `target`.
inline void pressKey(QWidget* target, int key, const QString& text = {})
{
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &up);
}

// A floating panel over a long list: what its hot key does, its controller, and the view's
// file, filled with a screenful of items or with the whole list. A view in a window that
// stays (a settings page) gives that window and what leaves the view instead of a
// controller.
struct ListPanel {
    std::function<void()> show;
    std::function<FloatingPanelController&()> controller;
    QString file;
    std::function<void(bool screenful)> fill;
    std::function<QWidget*()> window;
    std::function<void()> leave;

    // Paints the whole panel as its window shows it. (An offscreen window is not exposed
    // at once after it shows, and a repaint would paint nothing.)
    void paint() const
    {
        if (window) {
            // What the window's next turn of the event loop would do before painting: a
            // page left is deleted then too.
            QApplication::sendPostedEvents();
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            (void)window()->grab();
            return;
        }
        (void)controller().panel()->grab();
    }
    void open() const
    {
        show();
        paint();
    }
    // Dismisses the panel and waits for it to fade out; its content goes, as the event
    // loop would take it, before the next opening.
    void close() const
    {
        if (leave) {
            leave();
            paint();
            return;
        }
        FloatingPanelController& panel = controller();
        panel.dismiss();
        QElapsedTimer waited;
        waited.start();
        while (panel.panel() && panel.panel()->isVisible() && waited.elapsed() < 2000)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

// `samples` openings until painted, each closed again.
inline void timeOpenings(const ListPanel& panel, const std::string& figure, double budgetMs, int samples)
{
    for (int i = 0; i < samples; ++i) {
        record(figure, budgetMs, [&] { panel.open(); });
        panel.close();
    }
}

// `samples` pages of scrolling until painted, turning back at either end.
inline void timePageScrolls(const ListPanel& panel, QScrollBar* bar, const std::string& figure, double budgetMs,
                            int samples)
{
    int step = bar->pageStep();
    for (int i = 0; i < samples; ++i) {
        if (bar->value() + step > bar->maximum() || bar->value() + step < 0)
            step = -step;
        record(figure, budgetMs, [&] {
            bar->setValue(bar->value() + step);
            panel.paint();
        });
    }
}

} // namespace qm::bench
