/*
 * Builds the studio's scroll areas: a shared helper makes each one frameless and see-through, and
 * the two public functions differ only in how the area takes up height.
 */
#include "app/Modules/MicroUtilities/StudioScroll.hpp"

#include <QScrollArea>

namespace qm::StudioScroll {

namespace {

QScrollArea* clearArea(QWidget* parent)
{
    auto* area = new QScrollArea(parent);
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setWidgetResizable(true);
    area->setAutoFillBackground(false);
    // The viewport is a widget of its own with its own background, so it is cleared separately
    // from the area.
    area->viewport()->setAutoFillBackground(false);
    area->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    return area;
}

} // namespace

QScrollArea* vertical(QWidget* parent)
{
    QScrollArea* area = clearArea(parent);
    area->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    return area;
}

QScrollArea* horizontal(QWidget* parent)
{
    QScrollArea* area = clearArea(parent);
    // Fixed holds the height at the area's size hint.
    area->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return area;
}

} // namespace qm::StudioScroll
