/*
 * Shows a grid and turns mouse drags, and hovering where allowed, into a range of cells or a free
 * rectangle. Mouse events go to dragChanged, dragEnded or hoverMoved, which get a range from the
 * grid math, keep it in grid_ or free_ while clearing the other, and then report it. The signal
 * goes out before the preview or commit callback. Painting lays the selected cells and the marquee
 * over a cached picture of the empty grid. The setters repaint without signalling, so an owner can
 * push its state back from within a handler.
 */
#include "app/Modules/Tessel/TesselInteractiveCanvas.hpp"

#include "app/Modules/Tessel/TesselTexts.hpp"
#include "app/UI/DesignSystem/QuietAppearance.hpp"
#include "app/UI/DesignSystem/QuietPalette.hpp"
#include "core/Engines/TesselGridMath.hpp"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace qm {

TesselInteractiveCanvas::TesselInteractiveCanvas(int cols, int rows, TesselDragMode mode, bool commitsOnMouseUp,
                                                 bool allowsHoverGridPreview, QWidget* parent)
    : QWidget(parent)
    , cols_(std::max(cols, 1))
    , rows_(std::max(rows, 1))
    , mode_(mode)
    , commitsOnMouseUp_(commitsOnMouseUp)
    , allowsHoverGridPreview_(allowsHoverGridPreview)
{
    // Asks for the keys' state at the moment of the call, not as of the last event. It is a
    // replaceable function, so the keys can be supplied from elsewhere.
    modifierSource = &QGuiApplication::queryKeyboardModifiers;
    // Without tracking, Qt sends moves only while a button is down, and hoverMoved would never
    // run.
    setMouseTracking(allowsHoverGridPreview_);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFocusPolicy(Qt::NoFocus);
}

void TesselInteractiveCanvas::setGrid(int cols, int rows)
{
    // At least one column and row, as the cell sizes divide by these. The selection is left as it
    // is; isCellSelected scales it to the new grid.
    cols_ = std::max(cols, 1);
    rows_ = std::max(rows, 1);
    update();
}

void TesselInteractiveCanvas::setMode(TesselDragMode mode)
{
    mode_ = mode;
    update();
}

void TesselInteractiveCanvas::setActiveGridSelection(const std::optional<TesselGridSelection>& selection)
{
    grid_ = selection;
    update();
}

void TesselInteractiveCanvas::setActiveFreeformSelection(const std::optional<TesselFreeformSelection>& selection)
{
    free_ = selection;
    update();
}

QSizeF TesselInteractiveCanvas::cellSize() const
{
    // The gaps lie between cells, so 4 columns have 3 of them to take off before dividing. On a
    // very small canvas the floor wins, and the cells together become larger than the widget.
    const double w = (width() - gridSpacing * (cols_ - 1)) / cols_;
    const double h = (height() - gridSpacing * (rows_ - 1)) / rows_;
    return {std::max(w, minimumCellSide), std::max(h, minimumCellSide)};
}

bool TesselInteractiveCanvas::isShowingFreeformMarquee() const
{
    // True from the first event of a freeform drag and for as long as a free range is set; the
    // cells are then not highlighted.
    return free_.has_value() || (isDragging_ && dragIsFreeform_);
}

bool TesselInteractiveCanvas::isCellSelected(int col, int row) const
{
    if (isShowingFreeformMarquee() || !grid_) {
        return false;
    }
    // The range scaled onto this canvas's grid (it may come from a preset's own grid).
    const TesselGridSelection& s = *grid_;
    const double tc = static_cast<double>(s.totalCols());
    const double tr = static_cast<double>(s.totalRows());
    // The start is rounded down and the end up, so a partly covered cell counts as selected.
    // Column 1, span 1 of a 4-column grid on 8 columns here gives floor(2) = 2 to ceil(4) - 1 = 3.
    // Column 1 of 8 on 4 columns gives floor(0.5) = 0 to ceil(1) - 1 = 0. The end never falls
    // before the start, so at least one column remains.
    const int firstCol = static_cast<int>(std::floor(s.col() / tc * cols_));
    const int lastCol = std::max(static_cast<int>(std::ceil((s.col() + s.colSpan()) / tc * cols_)) - 1, firstCol);
    const int firstRow = static_cast<int>(std::floor(s.row() / tr * rows_));
    const int lastRow = std::max(static_cast<int>(std::ceil((s.row() + s.rowSpan()) / tr * rows_)) - 1, firstRow);
    return col >= firstCol && col <= lastCol && row >= firstRow && row <= lastRow;
}

std::optional<TesselInteractiveCanvas::MarqueeVisual> TesselInteractiveCanvas::resolvedMarqueeRect() const
{
    const double w = width();
    const double h = height();
    if (w <= 0 || h <= 0) {
        return std::nullopt;
    }
    // A free range is kept as fractions of the canvas, so it scales with the widget. The floor
    // keeps a tiny one visible; the label still tells the real size.
    if (free_) {
        return MarqueeVisual{QRectF(w * free_->x(), h * free_->y(), std::max(w * free_->width(), minimumMarqueeSide),
                                    std::max(h * free_->height(), minimumMarqueeSide)),
                             TesselTexts::freeformSize(*free_), true};
    }
    // A canvas that commits on mouse up shows this frame only during the drag and just the filled
    // cells afterwards; one that only previews keeps the frame.
    if (grid_ && (isDragging_ || !commitsOnMouseUp_)) {
        // The evenly divided cells, without the drawn cells' floor.
        const double u = (w - gridSpacing * (cols_ - 1)) / cols_;
        const double v = (h - gridSpacing * (rows_ - 1)) / rows_;
        const auto& s = *grid_;
        // Each column before the range takes a cell and a gap, while the range itself has one gap
        // fewer than cells: a span of 3 is 3 cells and 2 gaps.
        return MarqueeVisual{QRectF((u + gridSpacing) * s.col(), (v + gridSpacing) * s.row(),
                                    u * s.colSpan() + gridSpacing * (s.colSpan() - 1),
                                    v * s.rowSpan() + gridSpacing * (s.rowSpan() - 1)),
                             QString::number(s.colSpan()) + QStringLiteral("\u00D7") + QString::number(s.rowSpan()),
                             false};
    }
    return std::nullopt;
}

QPointF TesselInteractiveCanvas::clamped(QPointF p) const
{
    const double w = width();
    const double h = height();
    // Points stay one pixel inside the edges, also when the mouse is dragged out of the widget.
    // The upper bound is at least 1, because std::clamp needs its bounds in order even on a canvas
    // of no size.
    return {std::clamp(p.x(), 1.0, std::max(w - 1, 1.0)), std::clamp(p.y(), 1.0, std::max(h - 1, 1.0))};
}

bool TesselInteractiveCanvas::freeModifierHeld() const
{
    const Qt::KeyboardModifiers held = modifierSource ? modifierSource() : Qt::NoModifier;
    // Either key is enough. With no source set, no key counts as held.
    return held & (Qt::AltModifier | Qt::ShiftModifier);
}

TesselInteractiveCanvas::Picked TesselInteractiveCanvas::pick(QPointF start, QPointF current)
{
    const QPointF a = clamped(start);
    const QPointF b = clamped(current);
    // Ordered by the smaller coordinate, so a drag may run in any direction: (80, 50) to (30, 20)
    // on a large enough canvas gives the corner (30, 20) and the size 50 × 30. The least size of 2
    // gives a click without movement an area to pick from.
    const Rect drag{std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::max(std::fabs(a.x() - b.x()), 2.0),
                    std::max(std::fabs(a.y() - b.y()), 2.0)};
    const Rect canvas{0, 0, static_cast<double>(width()), static_cast<double>(height())};
    // Decided anew at every event: letting go of Option mid-drag returns to cells.
    const bool freeform = mode_ == TesselDragMode::freeDrag || freeModifierHeld();
    // Kept for isShowingFreeformMarquee, which decides from it how a drag is painted.
    dragIsFreeform_ = freeform;
    if (freeform) {
        return {true, std::nullopt,
                TesselGridMath::freeformSelection(drag, canvas, GridCoordinateOrigin::topLeft,
                                                  TesselFreeformSelection::defaultMinFraction)};
    }
    return {false, TesselGridMath::selection(drag, canvas, cols_, rows_, GridCoordinateOrigin::topLeft), std::nullopt};
}

void TesselInteractiveCanvas::dragChanged(QPointF start, QPointF current)
{
    isDragging_ = true;
    const Picked picked = pick(start, current);
    if (picked.freeform) {
        // Worked out before grid_ is cleared. Dropping a cell range is a change for listeners even
        // when the free range stays the same; in that case the signal goes out but the preview
        // callback does not.
        const bool changed = grid_.has_value() || free_ != picked.free;
        grid_.reset();
        if (free_ == picked.free) {
            if (changed) {
                emit selectionsChanged();
            }
            update();
            return;
        }
        free_ = picked.free;
        emit selectionsChanged();
        update();
        if (onPreviewFreeform) {
            onPreviewFreeform(free_);
        }
        return;
    }
    // The same for cells: a move within the same cells leaves grid_ equal and reports nothing, so
    // listeners hear from a drag only when its range changes.
    const bool changed = free_.has_value() || grid_ != picked.grid;
    free_.reset();
    if (grid_ == picked.grid) {
        if (changed) {
            emit selectionsChanged();
        }
        update();
        return;
    }
    grid_ = picked.grid;
    emit selectionsChanged();
    update();
    if (onPreviewGrid) {
        onPreviewGrid(grid_);
    }
}

void TesselInteractiveCanvas::dragEnded(QPointF start, QPointF current)
{
    isDragging_ = false;
    // Picked once more with the keys as they are at release, so letting go of the modifier just
    // before the button ends in cells.
    const Picked picked = pick(start, current);
    if (picked.freeform) {
        grid_.reset();
        free_ = picked.free;
        // Sent without comparing, unlike during the drag: a release is reported even if the last
        // move already gave this range.
        emit selectionsChanged();
        update();
        // A release either commits or previews, depending on how the canvas was built, never both.
        if (commitsOnMouseUp_) {
            if (onCommitFreeform) {
                onCommitFreeform(*free_);
            }
        } else if (onPreviewFreeform) {
            onPreviewFreeform(free_);
        }
        return;
    }
    free_.reset();
    grid_ = picked.grid;
    emit selectionsChanged();
    update();
    if (commitsOnMouseUp_) {
        if (onCommitGrid) {
            onCommitGrid(*grid_);
        }
    } else if (onPreviewGrid) {
        onPreviewGrid(grid_);
    }
}

void TesselInteractiveCanvas::hoverMoved(QPointF point)
{
    // Hovering previews single cells, so it stops wherever a drag would draw a free rectangle, and
    // during a drag it must not replace the range being drawn.
    if (!allowsHoverGridPreview_ || isDragging_ || mode_ == TesselDragMode::freeDrag || freeModifierHeld()) {
        return;
    }
    if (point.x() < 0 || point.y() < 0 || point.x() > width() || point.y() > height()) {
        return;
    }
    // The small rectangle at the pointer is picked like a drag, so hovering and clicking share the
    // grid math's rules.
    const QPointF p = clamped(point);
    const TesselGridSelection cell = TesselGridMath::selection(
        Rect{p.x(), p.y(), 2, 2}, Rect{0, 0, static_cast<double>(width()), static_cast<double>(height())}, cols_, rows_,
        GridCoordinateOrigin::topLeft);
    // Hovering drops a free range. If the cell was already set, that is the only change, and the
    // preview callback is not called again.
    const bool hadFree = free_.has_value();
    free_.reset();
    if (grid_ == cell) {
        if (hadFree) {
            emit selectionsChanged();
            update();
        }
        return;
    }
    grid_ = cell;
    emit selectionsChanged();
    update();
    if (onPreviewGrid) {
        onPreviewGrid(grid_);
    }
}

void TesselInteractiveCanvas::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    dragStart_ = event->position();
    // Start and current point are equal here, so the press alone already picks a range.
    dragChanged(*dragStart_, event->position());
    event->accept();
}

void TesselInteractiveCanvas::mouseMoveEvent(QMouseEvent* event)
{
    if (dragStart_ && (event->buttons() & Qt::LeftButton)) {
        // A drag follows the left button. While a start is kept, a move without that button is
        // ignored and does not count as hovering.
        dragChanged(*dragStart_, event->position());
    } else if (!dragStart_) {
        hoverMoved(event->position());
    }
    event->accept();
}

void TesselInteractiveCanvas::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !dragStart_) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    const QPointF start = *dragStart_;
    // Cleared before dragEnded, so the handlers and callbacks it runs find the canvas with no drag
    // under way.
    dragStart_.reset();
    dragEnded(start, event->position());
    event->accept();
}

QRectF TesselInteractiveCanvas::cellBox(int col, int row) const
{
    const QSizeF cell = cellSize();
    const double gridWidth = cell.width() * cols_ + gridSpacing * (cols_ - 1);
    const double gridHeight = cell.height() * rows_ + gridSpacing * (rows_ - 1);
    // The grid is centred. Where the minimum cell size makes it wider than the widget, this turns
    // negative and the excess is shared: 10 pixels too many start at -5.
    const double left = (width() - gridWidth) / 2;
    const double top = (height() - gridHeight) / 2;
    return QRectF(left + col * (cell.width() + gridSpacing), top + row * (cell.height() + gridSpacing), cell.width(),
                  cell.height());
}

const QPixmap& TesselInteractiveCanvas::restingGrid()
{
    // The background and every cell at rest change only with the size, the grid, the
    // mode and light or dark: drawn once, a drag then costs a copy and a few cells.
    const QPalette palette = QuietAppearance::appearancePalette(this);
    const qreal dpr = devicePixelRatioF();
    const bool dark = QuietAppearance::isDark(palette);
    // Holds what the drawing below depends on; a new input to it belongs here too, or an old
    // picture would stay on screen. The pixel ratio is included because it changes when the window
    // moves to another screen.
    const auto key = std::make_tuple(size(), cols_, rows_, mode_, dark, dpr);
    if (!restingGrid_.isNull() && restingKey_ == key) {
        return restingGrid_;
    }
    restingKey_ = key;
    // Made in device pixels and then given the ratio, so the drawing below can use widget
    // coordinates and stay sharp: 200 × 164 at 1.5 becomes 300 × 246.
    restingGrid_ = QPixmap(size() * dpr);
    restingGrid_.setDevicePixelRatio(dpr);
    restingGrid_.fill(Qt::transparent);
    QPainter painter(&restingGrid_);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QuietPalette::hairlineBorder(palette), 1));
    painter.setBrush(QuietAppearance::primaryAt(palette, 0.035));
    // A pen is centred on its path, so the box is drawn in by half the pen's width to keep the
    // line inside the widget. The cells below do the same with 0.375 for a pen of 0.75.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10.5, 10.5);
    painter.setPen(QPen(QuietAppearance::withOpacity(QuietPalette::hairlineBorder(palette),
                                                     mode_ == TesselDragMode::gridSnap ? 1.0 : 0.45),
                        0.75));
    painter.setBrush(QuietAppearance::primaryAt(palette, 0.04));
    for (int r = 0; r < rows_; ++r) {
        for (int c = 0; c < cols_; ++c) {
            painter.drawRoundedRect(cellBox(c, r).adjusted(0.375, 0.375, -0.375, -0.375), 4.625, 4.625);
        }
    }
    return restingGrid_;
}

void TesselInteractiveCanvas::paintEvent(QPaintEvent*)
{
    const QPixmap& resting = restingGrid();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette palette = QuietAppearance::appearancePalette(this);
    painter.drawPixmap(0, 0, resting);

    const QColor slate = QuietPalette::slateBlue(palette);
    if (grid_ && !isShowingFreeformMarquee()) {
        painter.setPen(QPen(QuietAppearance::withOpacity(slate, 0.85), 1.25));
        painter.setBrush(isDragging_ ? QuietAppearance::withOpacity(slate, 0.36)
                                     : QuietAppearance::withOpacity(QuietPalette::accent(palette), 0.22));
        for (int r = 0; r < rows_; ++r) {
            for (int c = 0; c < cols_; ++c) {
                if (isCellSelected(c, r)) {
                    const QRectF box = cellBox(c, r);
                    // Half of the 1.25 pen again. The radius is reduced by the same amount, 4.375
                    // + 0.625 = 5, which matches the resting cell's 4.625 + 0.375, so the outer
                    // corners coincide.
                    painter.drawRoundedRect(box.adjusted(0.625, 0.625, -0.625, -0.625), 4.375, 4.375);
                }
            }
        }
    }

    const auto marquee = resolvedMarqueeRect();
    if (!marquee) {
        return;
    }
    const QColor tint = marquee->isFreeform ? QuietPalette::accent(palette) : slate;
    const QRectF& m = marquee->rect;
    painter.setPen(QPen(tint, 1.5));
    painter.setBrush(QuietAppearance::withOpacity(tint, marquee->isFreeform ? 0.24 : 0.2));
    painter.drawRoundedRect(m.adjusted(0.75, 0.75, -0.75, -0.75), 5.25, 5.25);
    painter.setPen(QPen(tint, 1.2));
    painter.setBrush(Qt::white);
    for (const QPointF corner : {m.topLeft(), m.topRight(), m.bottomLeft(), m.bottomRight()}) {
        // The 6 × 6 handles are centred on the corners and reach 3 pixels beyond the range; at the
        // canvas edge the widget cuts that part off.
        painter.drawRoundedRect(QRectF(corner.x() - 3, corner.y() - 3, 6, 6).adjusted(0.6, 0.6, -0.6, -0.6), 1.4, 1.4);
    }
    const QFont font = QuietAppearance::font(10.5, QFont::DemiBold);
    const QFontMetricsF metrics(font);
    // Leaves 7 pixels at each side of the label and 3 above and below. The pill is sized by the
    // label alone, so over a small range it may extend past the marquee.
    const QSizeF pill(metrics.horizontalAdvance(marquee->label) + 14, metrics.height() + 6);
    const QRectF pillRect(m.center().x() - pill.width() / 2, m.center().y() - pill.height() / 2, pill.width(),
                          pill.height());
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, static_cast<int>(std::round(0.62 * 255))));
    painter.drawRoundedRect(pillRect, pill.height() / 2, pill.height() / 2);
    painter.setFont(font);
    painter.setPen(Qt::white);
    // A range's readout reads the same in every language.
    painter.setLayoutDirection(Qt::LeftToRight);
    painter.drawText(pillRect, Qt::AlignCenter, marquee->label);
}

} // namespace qm
