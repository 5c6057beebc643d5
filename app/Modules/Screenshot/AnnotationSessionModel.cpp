/*
 * Holds one editing session: the capture, its pixelated copy, the tool settings, the draft, the
 * pending text and the undo and redo stacks. Changes go through methods that store the value and
 * then signal it. Committed shapes lie in drawing order, and the next stamp number is derived from
 * them. The same draw() serves the view and renderFinalImage(), which keeps the export in line
 * with the screen; pending text and the draft are not part of the export.
 */
#include "app/Modules/Screenshot/AnnotationSessionModel.hpp"

#include "app/Modules/Screenshot/BlockMosaic.hpp"
#include "app/UI/DesignSystem/QuietAppearance.hpp"
#include "core/Engines/UnicodeText.hpp"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace qm {

namespace {

// About 27.7 degrees to each side of the shaft, so the head opens to roughly 55 degrees.
constexpr double arrowHalfAngle = std::numbers::pi / 6.5;

// Gives a null image when memory runs out, which renderFinalImage() checks for.
QImage allocateCanvas(QSize size) { return QImage(size, QImage::Format_ARGB32_Premultiplied); }

QPen strokePen(const QColor& color, double width, Qt::PenCapStyle cap, Qt::PenJoinStyle join)
{
    QPen pen(color, width);
    pen.setCapStyle(cap);
    pen.setJoinStyle(join);
    return pen;
}

// The device pixels a rectangle touches, whole: a redaction replaces every pixel it
// reaches, never blending with what it covers.
QRect touchedPixels(const QPainter& painter, const QRectF& rect)
{
    const QRectF device = painter.worldTransform().mapRect(rect);
    const int left = static_cast<int>(std::floor(device.left()));
    const int top = static_cast<int>(std::floor(device.top()));
    const int right = static_cast<int>(std::ceil(device.right()));
    const int bottom = static_cast<int>(std::ceil(device.bottom()));
    // QRect corners are inclusive, hence the minus one. An extent from 10.2 to 20.1 widens to 10
    // and 21 and covers pixels 10 to 20, eleven in all.
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

void drawMosaic(QPainter& painter, const MosaicShape& shape, QSizeF imagePointSize, const QImage& pixelated)
{
    // Normalizing accepts a rectangle with negative width or height.
    const QRect pixels = touchedPixels(painter, shape.rect.normalized());
    if (pixels.isEmpty()) {
        return;
    }
    // The clip is in transformed coordinates, so the transform is lifted while it is set and put
    // back for the image.
    const QTransform transform = painter.worldTransform();
    painter.resetTransform();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setClipRect(pixels, Qt::IntersectClip);
    // Without a pixelated copy the area turns black, so the content stays hidden either way. The
    // early return leaves the transform reset; draw() restores it.
    if (pixelated.isNull()) {
        painter.fillRect(pixels, Qt::black);
        return;
    }
    painter.setTransform(transform);
    // Smoothing would blur the block edges. The copy is stretched over the whole image and only
    // the clip limits it, so blocks keep their place however the rectangle is drawn.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(QRectF(QPointF(0, 0), imagePointSize), pixelated);
}

void drawArrow(QPainter& painter, const ArrowShape& arrow)
{
    const QPointF delta = arrow.end - arrow.start;
    // Too short to give a dependable direction, so nothing is drawn at 2 points or less.
    if (std::hypot(delta.x(), delta.y()) <= 2) {
        return;
    }
    const double theta = std::atan2(delta.y(), delta.x());
    const double length = AnnotationSessionModel::arrowHeadLength(arrow.lineWidth);
    const auto back = [&](double angle, double distance) {
        return arrow.end - distance * QPointF(std::cos(angle), std::sin(angle));
    };
    painter.setPen(strokePen(arrow.color, arrow.lineWidth, Qt::RoundCap, Qt::MiterJoin));
    // The shaft stops short so that its round cap does not show past the tip. At line width 3 the
    // head is 12.6 long and the shaft ends 8.2 before the tip, under the head, whose base lies
    // about 11.2 back.
    painter.drawLine(arrow.start, back(theta, 0.65 * length));
    QPainterPath head;
    head.moveTo(arrow.end);
    head.lineTo(back(theta - arrowHalfAngle, length));
    head.lineTo(back(theta + arrowHalfAngle, length));
    head.closeSubpath();
    painter.fillPath(head, arrow.color);
}

void drawText(QPainter& painter, const TextShape& text)
{
    painter.save();
    painter.setFont(QuietAppearance::font(text.fontSize, QFont::DemiBold));
    painter.setPen(text.color);
    // What the user typed reads in its own direction, from where it was placed.
    painter.setLayoutDirection(Qt::LayoutDirectionAuto);
    // The origin is the top left corner. The huge box keeps long lines from wrapping at its edge.
    painter.drawText(QRectF(text.origin, QSizeF(1.0e6, 1.0e6)), Qt::AlignLeft | Qt::AlignTop, text.content);
    painter.restore();
}

void drawStamp(QPainter& painter, const StampShape& stamp)
{
    const QRectF circle(stamp.center - QPointF(stamp.radius, stamp.radius), QSizeF(2 * stamp.radius, 2 * stamp.radius));
    // draw() has switched the brush off, so the fill must be set here. The white ring is centred
    // on the circle's edge and reaches 0.75 beyond the radius.
    painter.setBrush(stamp.color);
    painter.setPen(QPen(Qt::white, 1.5));
    painter.drawEllipse(circle);
    QFont font = QuietAppearance::font(stamp.radius * 1.15, QFont::Bold);
    font.setStyleHint(QFont::Monospace);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(circle, Qt::AlignCenter, QString::number(stamp.number));
}

} // namespace

AnnotationSessionModel::AnnotationSessionModel(QImage capture, QSizeF pointSize, QObject* parent)
    : QObject(parent)
    , base_(std::move(capture))
    , pointSize_(pointSize)
    , color_(AnnotationColorOption::palette().constFirst())
    , allocator_(&allocateCanvas)
{
    // Made once, since the capture stays the same for the session; all mosaics share it.
    pixelated_ = BlockMosaic::pixelate(base_, BlockMosaic::blockSize(base_.size(), pointSize_));
}

// As in the setters below, an equal value sends no signal, which ends loops between the model and
// a control that writes back what it was told. The value is stored first, so slots read the new
// one.
void AnnotationSessionModel::setSelectedTool(AnnotationTool tool)
{
    if (tool_ != tool) {
        tool_ = tool;
        emit selectedToolChanged();
    }
}

void AnnotationSessionModel::setSelectedColor(const AnnotationColorOption& color)
{
    if (!(color_ == color)) {
        color_ = color;
        emit selectedColorChanged();
    }
}

void AnnotationSessionModel::setStrokeWidth(double width)
{
    if (strokeWidth_ != width) {
        strokeWidth_ = width;
        emit strokeWidthChanged();
    }
}

void AnnotationSessionModel::setActiveDraft(std::optional<AnnotationShape> draft)
{
    if (draft_ != draft) {
        draft_ = std::move(draft);
        emit activeDraftChanged();
    }
}

void AnnotationSessionModel::setPendingTextPoint(std::optional<QPointF> point)
{
    if (pendingPoint_ != point) {
        pendingPoint_ = point;
        emit pendingTextPointChanged();
    }
}

void AnnotationSessionModel::setPendingTextDraft(const QString& draft)
{
    if (pendingDraft_ != draft) {
        pendingDraft_ = draft;
        emit pendingTextDraftChanged();
    }
}

// A new shape ends the redo history. shapesChanged goes out before the redo stack and the stamp
// number are updated, so slots that need those must listen to their own signals.
void AnnotationSessionModel::commitShape(const AnnotationShape& shape)
{
    shapes_.append(shape);
    emit shapesChanged();
    if (!redo_.isEmpty()) {
        redo_.clear();
        emit redoStackChanged();
    }
    recomputeNextStampNumber();
}

void AnnotationSessionModel::undo()
{
    if (shapes_.isEmpty()) {
        return;
    }
    // Shapes move between the two stacks from their ends: undoing C and then B leaves C, B in
    // redo_, and redo() brings B back first.
    redo_.append(shapes_.takeLast());
    emit shapesChanged();
    emit redoStackChanged();
    recomputeNextStampNumber();
}

void AnnotationSessionModel::redo()
{
    if (redo_.isEmpty()) {
        return;
    }
    shapes_.append(redo_.takeLast());
    emit shapesChanged();
    emit redoStackChanged();
    recomputeNextStampNumber();
}

// Derived from the shapes rather than counted up, so undo frees a number: with stamps 1, 2 and 3,
// undoing the last makes the next one 3 again. Without stamps it is 1.
void AnnotationSessionModel::recomputeNextStampNumber()
{
    std::int64_t highest = 0;
    for (const AnnotationShape& shape : shapes_) {
        if (const auto* stamp = std::get_if<StampShape>(&shape)) {
            highest = std::max(highest, stamp->number);
        }
    }
    if (nextStamp_ != highest + 1) {
        nextStamp_ = highest + 1;
        emit nextStampNumberChanged();
    }
}

void AnnotationSessionModel::commitPendingText()
{
    if (!pendingPoint_) {
        return;
    }
    // Point and text are taken before the setters clear them. Clearing comes before the commit, so
    // a slot that calls this method again finds nothing pending.
    const QPointF point = *pendingPoint_;
    const QString text = UnicodeText::trimmed(pendingDraft_).toString();
    setPendingTextPoint(std::nullopt);
    setPendingTextDraft(QString());
    // Text of nothing but whitespace is dropped. Colour and size are those selected at this
    // moment, not when typing began.
    if (!text.isEmpty()) {
        commitShape(TextShape{point, text, color_.color, textFontSize(strokeWidth_)});
    }
}

void AnnotationSessionModel::cancelPendingText()
{
    setPendingTextPoint(std::nullopt);
    setPendingTextDraft(QString());
}

// The minimum holds below a stroke width of 2.8: width 2 gives 14, width 4 gives 20.
double AnnotationSessionModel::textFontSize(double strokeWidth) { return std::max(strokeWidth * 5, 14.0); }

// Width 3 would give 11.4 and is raised to 12; width 4 gives 15.2.
double AnnotationSessionModel::stampRadius(double strokeWidth) { return std::max(strokeWidth * 3.8, 12.0); }

double AnnotationSessionModel::arrowHeadLength(double lineWidth) { return std::max(lineWidth * 4.2, 12.0); }

std::optional<QImage> AnnotationSessionModel::renderFinalImage() const
{
    // The capture is returned in its own format, without allocating a canvas; with shapes the
    // result is RGB32, without alpha.
    if (shapes_.isEmpty()) {
        return base_;
    }
    QImage canvas = allocator_ ? allocator_(base_.size()) : QImage();
    // Checked before painting, so a failed allocation ends as no image rather than an incomplete
    // one.
    if (canvas.isNull() || canvas.size() != base_.size()) {
        return std::nullopt;
    }
    QPainter painter;
    if (!painter.begin(&canvas)) {
        return std::nullopt;
    }
    painter.drawImage(QPointF(0, 0), base_);
    // Shapes are in points and the canvas in pixels: 1600 pixels for 800 points give a factor of
    // 2. The capture above is drawn first because it is already in pixels.
    painter.scale(canvas.width() / std::max(pointSize_.width(), 1.0),
                  canvas.height() / std::max(pointSize_.height(), 1.0));
    for (const AnnotationShape& shape : shapes_) {
        draw(painter, shape, pointSize_, pixelated_);
    }
    // Painting must be finished before the canvas is read for the conversion, which can itself
    // fail and return a null image.
    painter.end();
    QImage opaque = canvas.convertToFormat(QImage::Format_RGB32);
    if (opaque.isNull()) {
        return std::nullopt;
    }
    return opaque;
}

// The caller scales the painter so that one unit is one image point. Saving and restoring keeps
// the pens, clips and transforms of one shape from reaching the next.
void AnnotationSessionModel::draw(QPainter& painter, const AnnotationShape& shape, QSizeF imagePointSize,
                                  const QImage& pixelated)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Rectangles and ellipses are outlines only, so what they surround stays visible.
    painter.setBrush(Qt::NoBrush);
    std::visit(
        [&](const auto& s) {
            using T = std::decay_t<decltype(s)>;
            if constexpr (std::is_same_v<T, RectangleShape>) {
                painter.setPen(strokePen(s.color, s.lineWidth, Qt::SquareCap, Qt::RoundJoin));
                painter.drawRect(s.rect);
            } else if constexpr (std::is_same_v<T, EllipseShape>) {
                painter.setPen(strokePen(s.color, s.lineWidth, Qt::SquareCap, Qt::MiterJoin));
                painter.drawEllipse(s.rect);
            } else if constexpr (std::is_same_v<T, ArrowShape>) {
                drawArrow(painter, s);
            } else if constexpr (std::is_same_v<T, FreehandShape>) {
                if (s.points.size() >= 2) {
                    painter.setPen(strokePen(s.color, s.lineWidth, Qt::RoundCap, Qt::RoundJoin));
                    painter.drawPolyline(s.points.constData(), static_cast<int>(s.points.size()));
                }
            } else if constexpr (std::is_same_v<T, MosaicShape>) {
                drawMosaic(painter, s, imagePointSize, pixelated);
            } else if constexpr (std::is_same_v<T, TextShape>) {
                drawText(painter, s);
            } else {
                // The remaining case is the stamp. A shape type added to the variant needs its own
                // branch above, or it ends up here.
                drawStamp(painter, s);
            }
        },
        shape);
    painter.restore();
}

} // namespace qm
