#include "app/App/WindowPlacement.hpp"

#include <QLayout>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace qm::WindowPlacement {

QPoint keptInside(QPoint origin, QSize size, const QRect& available)
{
    if (!available.isValid())
        return origin;
    return QPoint(
        std::clamp(origin.x(), available.left(), std::max(available.left(), available.right() + 1 - size.width())),
        std::clamp(origin.y(), available.top(), std::max(available.top(), available.bottom() + 1 - size.height())));
}

QPoint centredOn(const QRect& parentFrame, QSize size, const QRect& available)
{
    const QPoint centre = parentFrame.topLeft() + QPoint(parentFrame.width() / 2, parentFrame.height() / 2);
    return keptInside(centre - QPoint(size.width() / 2, size.height() / 2), size, available);
}

void placeSheet(QWidget& sheet)
{
    // Layouts keep each widget's size hint from before it was polished, and a hidden
    // window hears of changes only once shown: it would grow on the screen, and each
    // resize then risks a position the window system has not confirmed yet.
    sheet.ensurePolished();
    for (QWidget* child : sheet.findChildren<QWidget*>())
        child->updateGeometry();
    if (QLayout* layout = sheet.layout())
        layout->activate();

    const QWidget* parent = sheet.parentWidget() ? sheet.parentWidget()->window() : nullptr;
    if (!parent || !parent->isVisible())
        return;
    const QRect parentFrame = parent->frameGeometry();
    const QPoint decorationOffset = parent->geometry().topLeft() - parentFrame.topLeft();
    const QSize decorations = parentFrame.size() - parent->size();
    const QScreen* screen = parent->screen();
    const QPoint frame =
        centredOn(parentFrame, sheet.size() + decorations, screen ? screen->availableGeometry() : QRect());
    // Before its window exists a position is the frame's; after, the client's.
    sheet.move(sheet.testAttribute(Qt::WA_WState_Created) ? frame + decorationOffset : frame);
}

} // namespace qm::WindowPlacement
