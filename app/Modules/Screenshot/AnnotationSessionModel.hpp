#pragma once

#include "app/Modules/Screenshot/AnnotationColorOption.hpp"
#include "app/Modules/Screenshot/AnnotationShape.hpp"
#include "app/Modules/Screenshot/AnnotationTool.hpp"

#include <QImage>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

class QPainter;

namespace qm {

// The editing state of one capture while its editor is open: the capture and its
// mosaic, tool, colour and width, the committed shapes, the shape being dragged, the
// redo history, stamp numbering and a text being typed. Geometry is in image points
// (origin top-left). Every property has one ...Changed signal, emitted only on a real
// change. Main thread only.
class AnnotationSessionModel final : public QObject {
    Q_OBJECT
public:
    static constexpr double initialStrokeWidth = 3;
    // The longest text annotation: a line on a picture, far wider than any screen.
    static constexpr qsizetype textLimit = 1'000;
    // Makes the canvas of the final render; a null image stands for failure.
    using CanvasAllocator = std::function<QImage(QSize)>;

    // `capture` in pixels; `pointSize` is the size of the selected region on the screen.
    AnnotationSessionModel(QImage capture, QSizeF pointSize, QObject* parent = nullptr);

    const QImage& baseImage() const { return base_; }
    // Null when it could not be made; redactions are then opaque black.
    const QImage& pixelatedImage() const { return pixelated_; }
    QSizeF imagePointSize() const { return pointSize_; }

    AnnotationTool selectedTool() const { return tool_; }
    void setSelectedTool(AnnotationTool tool);
    const AnnotationColorOption& selectedColor() const { return color_; }
    void setSelectedColor(const AnnotationColorOption& color);
    double strokeWidth() const { return strokeWidth_; }
    void setStrokeWidth(double width);
    const QList<AnnotationShape>& shapes() const { return shapes_; }
    // Painted above the shapes while dragging; never part of the final render.
    const std::optional<AnnotationShape>& activeDraft() const { return draft_; }
    void setActiveDraft(std::optional<AnnotationShape> draft);
    // The most recently undone shape last.
    const QList<AnnotationShape>& redoStack() const { return redo_; }
    std::int64_t nextStampNumber() const { return nextStamp_; }
    // Present while a text entry is open.
    const std::optional<QPointF>& pendingTextPoint() const { return pendingPoint_; }
    void setPendingTextPoint(std::optional<QPointF> point);
    const QString& pendingTextDraft() const { return pendingDraft_; }
    void setPendingTextDraft(const QString& draft);
    bool canUndo() const { return !shapes_.isEmpty(); }
    bool canRedo() const { return !redo_.isEmpty(); }

    void undo();
    void redo();
    // Appends a finished shape; everything that could be redone is gone.
    void commitShape(const AnnotationShape& shape);
    // Turns the text entry into a text shape, or drops it when it holds nothing visible;
    // the entry closes either way. Nothing without an open entry.
    void commitPendingText();
    void cancelPendingText();

    // The capture with every committed shape, at the capture's pixel size; nullopt when
    // it cannot be made (never the bare capture in its place).
    std::optional<QImage> renderFinalImage() const;
    void setCanvasAllocator(CanvasAllocator allocator) { allocator_ = std::move(allocator); }

    // Paints one shape; the painter already maps image points to its target. Editor and
    // export share it, so the editor shows what is exported.
    static void draw(QPainter& painter, const AnnotationShape& shape, QSizeF imagePointSize, const QImage& pixelated);
    static double textFontSize(double strokeWidth);  // max(w × 5, 14)
    static double stampRadius(double strokeWidth);   // max(w × 3.8, 12)
    static double arrowHeadLength(double lineWidth); // max(w × 4.2, 12)

signals:
    void selectedToolChanged();
    void selectedColorChanged();
    void strokeWidthChanged();
    void shapesChanged();
    void activeDraftChanged();
    void redoStackChanged();
    void nextStampNumberChanged();
    void pendingTextPointChanged();
    void pendingTextDraftChanged();

private:
    void recomputeNextStampNumber();

    QImage base_;
    QImage pixelated_;
    QSizeF pointSize_;
    AnnotationTool tool_ = AnnotationTool::rectangle;
    AnnotationColorOption color_;
    double strokeWidth_ = initialStrokeWidth;
    QList<AnnotationShape> shapes_;
    std::optional<AnnotationShape> draft_;
    QList<AnnotationShape> redo_;
    std::int64_t nextStamp_ = 1;
    std::optional<QPointF> pendingPoint_;
    QString pendingDraft_;
    CanvasAllocator allocator_;
};

} // namespace qm
