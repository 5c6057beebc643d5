#pragma once

#include <QWidget>
#include <functional>

class QAbstractButton;

namespace qm {

class AnnotationCanvasArea;
class AnnotationSessionModel;
class AnnotationToolbar;

// Everything inside the editor window: the toolbar, the canvas with its text field, and
// the action bar with the capture's pixel size and Cancel, OCR Text, Pin, Save PNG and
// Copy. Paints no background of its own (the window's glass shows).
class AnnotationWindowRootView final : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> onCopy;
        std::function<void()> onSave;
        std::function<void()> onPin;
        std::function<void()> onOCR;
        std::function<void()> onClose;
    };

    AnnotationWindowRootView(AnnotationSessionModel& model, bool isRTL, Actions actions, QWidget* parent = nullptr);

    AnnotationToolbar* toolbar() const { return toolbar_; }
    AnnotationCanvasArea* canvasArea() const { return canvasArea_; }
    // "Cancel", "OCR Text", "Pin", "Save PNG", "Copy".
    QAbstractButton* actionButton(const QString& title) const;
    // "640 × 480 px".
    QString sizeText() const;

private:
    QWidget* makeActionBar();

    AnnotationSessionModel& model_;
    Actions actions_;
    AnnotationToolbar* toolbar_;
    AnnotationCanvasArea* canvasArea_;
    QList<QAbstractButton*> actionButtons_;
};

} // namespace qm
