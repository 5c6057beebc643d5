/*
 * Turns a QListView into a bare, see-through surface for painted rows, all in the constructor.
 */
#include "app/UI/DesignSystem/QuietListView.hpp"

namespace qm {

QuietListView::QuietListView(QWidget* parent) : QListView(parent)
{
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Hiding the bars does not stop the list from scrolling; the wheel still moves it.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_Hover);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    setAttribute(Qt::WA_TranslucentBackground);
    viewport()->setAttribute(Qt::WA_TranslucentBackground);
    QPalette clear = palette();
    // Item views fill their viewport with the Base role, so it has to be transparent for the
    // background to show.
    clear.setColor(QPalette::Base, Qt::transparent);
    setPalette(clear);
}

} // namespace qm
