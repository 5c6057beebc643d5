#include "app/UI/DesignSystem/ContentHeightScrollArea.hpp"

#include <QEvent>
#include <algorithm>

namespace qm {

ContentHeightScrollArea::ContentHeightScrollArea(int width, int maximumHeight, QWidget* parent)
    : QScrollArea(parent), width_(width), maximumHeight_(maximumHeight)
{
    setFixedWidth(width);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Tab goes to the controls inside; the area itself would be a stop that shows nothing.
    setFocusPolicy(Qt::NoFocus);
}

QSize ContentHeightScrollArea::sizeHint() const
{
    const QWidget* content = widget();
    if (content == nullptr)
        return {width_, 0};
    // Wrapped texts are as tall as the width they get, not as their one-line hint.
    const int inner = width_ - 2 * frameWidth();
    const int height = content->hasHeightForWidth() ? content->heightForWidth(inner) : content->sizeHint().height();
    return QSize(width_, std::min(height, maximumHeight_));
}

bool ContentHeightScrollArea::viewportEvent(QEvent* event)
{
    // The content asks its parent, the viewport, to lay out again whenever its own size
    // hint may have changed; the scroll area's own hint changes with it.
    if (event->type() == QEvent::LayoutRequest)
        updateGeometry();
    return QScrollArea::viewportEvent(event);
}

} // namespace qm
