/*
 * Shows the capture with its annotations and turns mouse gestures into shapes of the session
 * model. A press starts a drag, a pending text or a stamp; moves replace the model's draft, and
 * the release commits or drops it. The model's signals bring the result back as repaints. Painting
 * uses a cached layer of the capture and the committed shapes, with the draft drawn over it, so a
 * drag leaves the layer untouched.
 */
#include "app/Modules/Screenshot/AnnotationDrawingView.hpp"

#include "app/Modules/Screenshot/AnnotationSessionModel.hpp"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace qm {

namespace {

// In image points, not view pixels. From (10, 10), a release at (12, 12) is 2.83 away and drops
// the draft, while (13, 10) is exactly 3 and keeps it.
constexpr double commitDistance = 3;

// Freehand is left out because it already needs its first point at the press; these tools get a
// draft at the first move.
bool isDragTool(AnnotationTool tool)
{
    return tool == AnnotationTool::rectangle || tool == AnnotationTool::ellipse || tool == AnnotationTool::arrow
        || tool == AnnotationTool::mosaic;
}

} // namespace

AnnotationDrawingView::AnnotationDrawingView(AnnotationSessionModel& model, QWidget* parent)
    : QWidget(parent), model_(model)
{
    // Qt then skips clearing the background, so paintEvent() has to cover the whole widget, which
    // the layer does.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::ClickFocus);
    setCursor(Qt::CrossCursor);
    connect(&model_, &AnnotationSessionModel::shapesChanged, this, [this] {
        // A single shape added on top (a commit or a redo) is painted onto the layer as it
        // is; anything else redraws the layer.
        if (model_.shapes().size() != cachedShapes_ + 1) {
            invalidateCache();
        }
        update();
    });
    connect(&model_, &AnnotationSessionModel::activeDraftChanged, this, qOverload<>(&QWidget::update));
}

void AnnotationDrawingView::setDisplayScale(double scale)
{
    if (displayScale_ != scale) {
        displayScale_ = scale;
        invalidateCache();
        update();
    }
}

void AnnotationDrawingView::invalidateCache() { cacheValid_ = false; }

void AnnotationDrawingView::resizeEvent(QResizeEvent* event)
{
    invalidateCache();
    QWidget::resizeEvent(event);
}

QPointF AnnotationDrawingView::imagePoint(QPointF viewPosition) const
{
    // The lower bound avoids dividing by zero. At scale 0.5 a view x of 300 becomes 600, which an
    // image 500 points wide limits to 500. NaN becomes 0, as it would pass through the comparisons
    // otherwise.
    const double scale = std::max(displayScale_, 0.01);
    const QSizeF size = model_.imagePointSize();
    const auto clampTo = [](double value, double limit) {
        if (std::isnan(value) || value < 0) {
            return 0.0;
        }
        return std::min(value, limit);
    };
    return QPointF(clampTo(viewPosition.x() / scale, size.width()), clampTo(viewPosition.y() / scale, size.height()));
}

// Returns the layer as it is, adds the missing shapes on top, or rebuilds it from the capture. A
// rebuild follows an invalidation, a change in pixel size, or fewer shapes than were painted.
const QImage& AnnotationDrawingView::committedLayer()
{
    const qreal ratio = devicePixelRatioF();
    // The pixel size includes the screen's ratio, so moving to a screen with another ratio also
    // rebuilds the layer. A width of 301 at ratio 1.5 gives 452 pixels.
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    const QList<AnnotationShape>& shapes = model_.shapes();
    if (cacheValid_ && cache_.size() == pixels && cachedShapes_ == shapes.size()) {
        return cache_;
    }
    const bool onTop = cacheValid_ && cache_.size() == pixels && cachedShapes_ < shapes.size();
    if (!onTop) {
        cache_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        cache_.setDevicePixelRatio(ratio);
        cachedShapes_ = 0;
        ++cachedRenders_;
    }
    QPainter painter(&cache_);
    // Shrunk captures are smoothed; enlarged ones keep their pixels sharp.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, displayScale_ < 1);
    if (!onTop) {
        // Drawn before the scale is set, because the target is the view's own rectangle; the
        // shapes below are in image points and need the scale.
        painter.drawImage(QRectF(rect()), model_.baseImage());
    }
    painter.scale(displayScale_, displayScale_);
    // Starts at 0 after a rebuild, otherwise at the first shape not yet painted, so no shape is
    // blended twice.
    for (qsizetype i = cachedShapes_; i < shapes.size(); ++i) {
        AnnotationSessionModel::draw(painter, shapes.at(i), model_.imagePointSize(), model_.pixelatedImage());
    }
    cachedShapes_ = shapes.size();
    cacheValid_ = true;
    return cache_;
}

void AnnotationDrawingView::paintEvent(QPaintEvent*)
{
    const QImage& layer = committedLayer();
    QPainter painter(this);
    painter.drawImage(QPointF(0, 0), layer);
    if (const auto& draft = model_.activeDraft()) {
        painter.scale(displayScale_, displayScale_);
        AnnotationSessionModel::draw(painter, *draft, model_.imagePointSize(), model_.pixelatedImage());
    }
}

void AnnotationDrawingView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        return;
    }
    setFocus(Qt::MouseFocusReason);
    const QPointF p = imagePoint(event->position());
    // Commits the previous text before the tool is handled. With the text tool, one click thus
    // finishes the old text and opens a new one at the clicked point.
    if (model_.pendingTextPoint()) {
        model_.commitPendingText();
    }
    const AnnotationTool tool = model_.selectedTool();
    if (isDragTool(tool)) {
        dragStart_ = p;
        model_.setActiveDraft(std::nullopt);
        return;
    }
    switch (tool) {
    case AnnotationTool::freehand:
        dragStart_ = p;
        freehandPoints_ = {p};
        model_.setActiveDraft(FreehandShape{freehandPoints_, model_.selectedColor().color, model_.strokeWidth()});
        break;
    case AnnotationTool::text:
        model_.setPendingTextPoint(p);
        model_.setPendingTextDraft(QString());
        break;
    case AnnotationTool::stamp:
        // Stamps need no drag: dragStart_ stays empty, so the following move and release are
        // ignored. The number is read before the commit, which advances it.
        model_.commitShape(StampShape{p, model_.nextStampNumber(), model_.selectedColor().color,
                                      AnnotationSessionModel::stampRadius(model_.strokeWidth())});
        break;
    default:
        break;
    }
    update();
}

void AnnotationDrawingView::mouseMoveEvent(QMouseEvent* event)
{
    if (!dragStart_) {
        return;
    }
    const QPointF a = *dragStart_;
    const QPointF c = imagePoint(event->position());
    // Works for a drag in either direction: from (50, 40) to (20, 70) the rectangle starts at (20,
    // 40) and measures 30 × 30.
    const QRectF r(QPointF(std::min(a.x(), c.x()), std::min(a.y(), c.y())),
                   QSizeF(std::abs(c.x() - a.x()), std::abs(c.y() - a.y())));
    const QColor color = model_.selectedColor().color;
    const double width = model_.strokeWidth();
    switch (model_.selectedTool()) {
    case AnnotationTool::rectangle:
        model_.setActiveDraft(RectangleShape{r, color, width});
        break;
    case AnnotationTool::ellipse:
        model_.setActiveDraft(EllipseShape{r, color, width});
        break;
    case AnnotationTool::arrow:
        model_.setActiveDraft(ArrowShape{a, c, color, width});
        break;
    case AnnotationTool::freehand:
        // The view collects the whole stroke, and the draft gets a fresh copy of it at each move.
        freehandPoints_.append(c);
        model_.setActiveDraft(FreehandShape{freehandPoints_, color, width});
        break;
    case AnnotationTool::mosaic:
        model_.setActiveDraft(MosaicShape{r});
        break;
    default:
        break;
    }
    update();
}

void AnnotationDrawingView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !dragStart_) {
        return;
    }
    const QPointF a = *dragStart_;
    const QPointF c = imagePoint(event->position());
    dragStart_.reset();
    // A copy, not a reference: the next line clears the model's draft, which must be gone before
    // the commit so that the shape is not shown twice.
    if (const std::optional<AnnotationShape> draft = model_.activeDraft()) {
        model_.setActiveDraft(std::nullopt);
        // The release point only decides whether the last drag's draft is kept.
        if (model_.selectedTool() == AnnotationTool::freehand
            || std::hypot(c.x() - a.x(), c.y() - a.y()) >= commitDistance) {
            model_.commitShape(*draft);
        }
    }
    freehandPoints_.clear();
    update();
}

} // namespace qm
