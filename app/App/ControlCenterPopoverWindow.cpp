/*
 * Wraps the control centre's content in a fixed-size popup, works out where it goes, and remembers
 * when a press outside it happened. The mouse handler starts a timer before Qt closes the popup,
 * and `justClosedByOutsidePress` reads that timer once the popup is hidden.
 */
#include "app/App/ControlCenterPopoverWindow.hpp"

#include "app/App/WindowPlacement.hpp"

#include <QMouseEvent>
#include <QVBoxLayout>

namespace qm {

namespace {
constexpr qint64 kReopenGuardMs = 300;
constexpr int kGap = 4;
} // namespace

ControlCenterPopoverWindow::ControlCenterPopoverWindow(QWidget* content, QSize size)
    : QWidget(nullptr, Qt::Popup | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("controlCenterPopover"));
    setFixedSize(size);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    content->setParent(this);
    layout->addWidget(content);
}

QPoint ControlCenterPopoverWindow::placement(const QRect& anchor, const QPoint& cursor, const QRect& available,
                                             QSize size)
{
    QPoint origin;
    // For an icon from y = 1056 to 1079 at the foot of a 1080-pixel screen, a popup 400 high does
    // not fit below and goes to 1056 - 4 - 400 = 652.
    if (anchor.isValid() && !anchor.isEmpty()) {
        origin.setX(anchor.center().x() - size.width() / 2);
        // Below the icon when the tray is at the top, above it when the tray is at the bottom.
        if (anchor.bottom() + kGap + size.height() <= available.bottom() || anchor.top() < available.center().y())
            origin.setY(anchor.bottom() + 1 + kGap);
        else
            origin.setY(anchor.top() - kGap - size.height());
    } else {
        origin = QPoint(cursor.x() - size.width() / 2, cursor.y() + kGap);
    }
    return WindowPlacement::keptInside(origin, size, available);
}

bool ControlCenterPopoverWindow::justClosedByOutsidePress() const
{
    // The timer is invalid until the first press outside, which then counts as no recent close.
    return !isVisible() && sinceOutsidePress_.isValid() && sinceOutsidePress_.elapsed() < kReopenGuardMs;
}

void ControlCenterPopoverWindow::mousePressEvent(QMouseEvent* event)
{
    // A popup also receives presses outside itself, with positions beyond its rectangle.
    if (!rect().contains(event->position().toPoint()))
        sinceOutsidePress_.start();
    QWidget::mousePressEvent(event); // closes the popup on a press outside
}

} // namespace qm
