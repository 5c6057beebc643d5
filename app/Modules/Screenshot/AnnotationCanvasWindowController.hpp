#pragma once

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSizeF>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

namespace qm {

class AnnotationSessionModel;
class AnnotationWindowRootView;
class ModuleContext;
class PinnedImageManager;
class VisionOCRService;

// The editor's keyboard actions.
enum class AnnotationKeyAction {
    undo,
    redo,
    copy,
    save,
    escape
};

// The editor window: frameless, above the others, resizable by its corner grip down to
// 640 × 340, or wider where its content needs it. Turns Escape, Ctrl+Z, Ctrl+Shift+Z, Ctrl+C and Ctrl+S into actions; keys its
// owner does not take go on as usual.
class AnnotationHostingWindow final : public QWidget {
    Q_OBJECT
public:
    static constexpr QSize minimumEditorSize{640, 340};

    explicit AnnotationHostingWindow(bool translucent);

    // True when the action was taken.
    std::function<bool(AnnotationKeyAction)> onKeyAction;

    // Puts the content on the window's glass.
    void setContent(QWidget* content);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* glass_;
    QWidget* grip_;
};

// The floating editor of one capture: builds the model, opens the window on the screen
// under the pointer, and finishes by copying, saving, pinning or reading the text. Each
// finishing action first commits a text still being typed and renders the capture with
// its annotations; a render that fails is reported and nothing unannotated is exported.
// Main thread only.
class AnnotationCanvasWindowController final : public QObject {
    Q_OBJECT
public:
    struct Sizing {
        QSize panelSize;
        QPoint topLeft;
    };
    // Size and place on a visible frame (Qt coordinates) for a capture of `pointSize`.
    static Sizing sizing(QSizeF pointSize, const QRectF& visibleFrame);

    // The context, the service and the manager outlive the controller; `onClose` runs at
    // every close().
    AnnotationCanvasWindowController(QImage capture, QSizeF pointSize, ModuleContext& context, VisionOCRService& ocr,
                                     PinnedImageManager& pins, std::function<void()> onClose,
                                     QObject* parent = nullptr);
    ~AnnotationCanvasWindowController() override;

    void show();
    void close();
    bool handleKeyAction(AnnotationKeyAction action);

    void performCopy();
    void performSave();
    void performPin();
    void performOCR();

    AnnotationSessionModel& model() const { return *model_; }
    AnnotationHostingWindow* window() const { return window_.get(); }
    AnnotationWindowRootView* rootView() const;

private:
    // The final render, or nothing after telling the user it failed.
    std::optional<QImage> finishedImage();
    void warn(const QString& message);

    std::unique_ptr<AnnotationSessionModel> model_;
    ModuleContext& context_;
    VisionOCRService& ocr_;
    PinnedImageManager& pins_;
    std::function<void()> onClose_;
    // After the model: the views go first.
    std::unique_ptr<AnnotationHostingWindow> window_;
    // A closed window waits, hidden, for the controller to go: close() often runs inside
    // one of its own handlers.
    std::unique_ptr<AnnotationHostingWindow> closedWindow_;
    QPointer<AnnotationWindowRootView> rootView_;
};

} // namespace qm
