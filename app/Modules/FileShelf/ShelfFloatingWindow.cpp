/*
 * Lets a frameless window drag itself, ask for the focus and shape its own corners. A left press
 * that reaches the window's background starts a move, mouse moves with the button held reposition
 * the window and report it through onMoved, and a release ends it. Presses that child widgets take
 * do not arrive there, so an event filter on the native window, set up when the window is shown,
 * handles the focus.
 */
#include "app/Modules/FileShelf/ShelfFloatingWindow.hpp"

#include "app/UI/DesignSystem/GlassBackground.hpp"

#include <QMouseEvent>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QWindow>

namespace qm {

ShelfFloatingWindow::ShelfFloatingWindow(bool compositing, double cornerRadius)
    : QWidget(nullptr,
              Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::X11BypassWindowManagerHint
                  | Qt::NoDropShadowWindowHint)
    , compositing_(compositing)
    , cornerRadius_(cornerRadius)
    , glass_(new GlassBackground(GlassBackground::Material::hudWindow, GlassBackground::BlendingMode::behindWindow,
                                 GlassBackground::State::active, this))
{
    setAttribute(Qt::WA_X11NetWmWindowTypeUtility);
    // Translucent only where a compositor blends it; otherwise a mask cuts the corners.
    setAttribute(Qt::WA_TranslucentBackground, compositing_);
    setFocusPolicy(Qt::StrongFocus);
    glass_->setCornerRadius(cornerRadius_);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(glass_);
}

void ShelfFloatingWindow::makeKey()
{
    activateWindow();
    setFocus(Qt::ActiveWindowFocusReason);
}

void ShelfFloatingWindow::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        // The grip stays constant during the move: pressed at (500, 300) with the window at (480,
        // 260) it is (20, 40), so a pointer at (510, 305) puts the window at (490, 265).
        dragOffset_ = event->globalPosition() - QPointF(pos());
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void ShelfFloatingWindow::mouseMoveEvent(QMouseEvent* event)
{
    if (dragOffset_ && (event->buttons() & Qt::LeftButton)) {
        move((event->globalPosition() - *dragOffset_).toPoint());
        if (onMoved) {
            onMoved(QPointF(pos()));
        }
        event->accept();
        return;
    }
    QWidget::mouseMoveEvent(event);
}

void ShelfFloatingWindow::mouseReleaseEvent(QMouseEvent* event)
{
    dragOffset_.reset();
    QWidget::mouseReleaseEvent(event);
}

void ShelfFloatingWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    updateMask();
}

void ShelfFloatingWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Every press in the window, also on a row or a button, gives it the keys.
    if (!watchingWindow_ && windowHandle()) {
        // The native window may not exist before the first show; the flag keeps later shows from
        // installing the filter again.
        windowHandle()->installEventFilter(this);
        watchingWindow_ = true;
    }
}

bool ShelfFloatingWindow::eventFilter(QObject* watched, QEvent* event)
{
    // The event is looked at and passed on, so the press can still reach the row or button under
    // it.
    if (watched == windowHandle() && event->type() == QEvent::MouseButtonPress && !isActiveWindow()) {
        makeKey();
    }
    return QWidget::eventFilter(watched, event);
}

void ShelfFloatingWindow::updateMask()
{
    if (compositing_) {
        clearMask();
        return;
    }
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), cornerRadius_, cornerRadius_);
    // A mask is one bit deep, so these corners have hard edges. It depends on the size and is
    // rebuilt on each resize.
    setMask(QRegion(shape.toFillPolygon().toPolygon()));
}

} // namespace qm
