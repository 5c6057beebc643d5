#pragma once

#include <QList>
#include <QPointF>
#include <QWidget>
#include <optional>

namespace qm {

class AnnotationSessionModel;

// The drawing surface of the editor: the capture scaled to fit, the committed shapes and
// the one being dragged; mouse gestures become drafts and shapes of the model by tool.
// Positions are mapped to image points and kept inside the image.
class AnnotationDrawingView final : public QWidget {
    Q_OBJECT
public:
    // The model outlives the view.
    explicit AnnotationDrawingView(AnnotationSessionModel& model, QWidget* parent = nullptr);

    // View pixels per image point.
    double displayScale() const { return displayScale_; }
    void setDisplayScale(double scale);
    // A view position in image points, clamped to the image.
    QPointF imagePoint(QPointF viewPosition) const;
    bool isDragging() const { return dragStart_.has_value(); }

    // The committed shapes are drawn once and kept, a new one on top of the others: a drag
    // repaints only that layer and the draft. Counts the full redraws.
    int cachedRenders() const { return cachedRenders_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void invalidateCache();
    const QImage& committedLayer();

    AnnotationSessionModel& model_;
    double displayScale_ = 1;
    std::optional<QPointF> dragStart_;
    QList<QPointF> freehandPoints_;
    QImage cache_;
    bool cacheValid_ = false;
    qsizetype cachedShapes_ = 0; // the first shapes of the model, painted on the layer
    int cachedRenders_ = 0;
};

} // namespace qm
