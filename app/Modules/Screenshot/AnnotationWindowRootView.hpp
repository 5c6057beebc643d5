#pragma once

#include <QWidget>
#include <functional>

class QAbstractButton;

namespace qm {

class AnnotationCanvasArea;
class AnnotationSessionModel;
class AnnotationToolbar;
class LocalizationManager;
class SoftWarningToastManager;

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

    // Laid out in the direction of `texts`' language, in whose words it speaks.
    AnnotationWindowRootView(AnnotationSessionModel& model, const LocalizationManager& texts,
                             SoftWarningToastManager& toast, Actions actions, QWidget* parent = nullptr);

    AnnotationToolbar* toolbar() const { return toolbar_; }
    AnnotationCanvasArea* canvasArea() const { return canvasArea_; }
    // "Cancel", "OCR Text", "Pin", "Save PNG", "Copy" (in the UI language).
    QAbstractButton* actionButton(const QString& title) const;
    // "640 × 480 px".
    QString sizeText() const;

private:
    QWidget* makeActionBar();

    AnnotationSessionModel& model_;
    const LocalizationManager& texts_;
    Actions actions_;
    AnnotationToolbar* toolbar_;
    AnnotationCanvasArea* canvasArea_;
    QList<QAbstractButton*> actionButtons_;
};

} // namespace qm
