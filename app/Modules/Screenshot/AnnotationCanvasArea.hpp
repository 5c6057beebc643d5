#pragma once

#include <QSizeF>
#include <QWidget>

class QLineEdit;

namespace qm {

class AnnotationDrawingView;
class AnnotationSessionModel;
class LocalizationManager;
class SoftWarningToastManager;

// The middle of the editor: the capture scaled to fill the area (also enlarged), centred
// on a darker ground, and the field in which a text annotation is typed, placed at its
// point.
class AnnotationCanvasArea final : public QWidget {
    Q_OBJECT
public:
    AnnotationCanvasArea(AnnotationSessionModel& model, const LocalizationManager& texts,
                         SoftWarningToastManager& toast, QWidget* parent = nullptr);

    // The scale at which an image of `imageSize` points fits an area of `areaSize` (14 px
    // free left and right, 12 above and below); not capped at 1.
    static double fitScale(QSizeF areaSize, QSizeF imageSize);
    // The text field's top-left on a canvas of `canvasSize` for a text point at `scale`.
    static QPointF textFieldOffset(QPointF imagePoint, double scale, QSizeF canvasSize);

    AnnotationDrawingView* drawingView() const { return view_; }
    QLineEdit* textField() const { return field_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutCanvas();
    void updateTextField();
    void styleTextField();

    AnnotationSessionModel& model_;
    AnnotationDrawingView* view_;
    QLineEdit* field_;
};

} // namespace qm
