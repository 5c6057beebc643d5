#pragma once

#include "app/App/CaptureSelectionResult.hpp"
#include "app/App/CaptureSelectorMode.hpp"
#include "app/UI/DesignSystem/WholeText.hpp"

#include <QImage>
#include <QList>
#include <QWidget>
#include <functional>
#include <optional>

namespace qm {

class LocalizationManager;

// What covers one monitor during a selection: the dimmed screen with the selection cut
// out, its outline and size in pixels, a dashed crosshair, the loupe over a frozen still,
// and pills with help and the region/window switch. Turns mouse input into one of four
// reports; what a report means is the selector's to decide. Local coordinates are the
// monitor's, top-left origin.
class SelectorCanvasView final : public QWidget, public WholeTextPainter {
    Q_OBJECT
public:
    struct Setup {
        CaptureDisplay display;
        CaptureSelectorMode mode = CaptureSelectorMode::screenshot;
        // What is drawn under the dim (the frozen still); null: the live screen, or
        // black where it cannot show through.
        QImage backdrop;
        bool showsLoupe = false;
        bool allowWindowMode = false;
        bool translucent = false;
        // Topmost first.
        QList<SelectableWindow> windows;
        // The hints' language; never null, outlives the canvas.
        const LocalizationManager* texts = nullptr;
    };
    struct Hover {
        SelectableWindow window;
        QRectF localRect; // the part of its content on this monitor, which is highlighted
    };

    static constexpr double minimumSide = 8;

    explicit SelectorCanvasView(Setup setup, QWidget* parent = nullptr);

    // Reports; an unset one makes its input do nothing.
    std::function<void(const QRectF& localRect)> onRegionCompleted;
    std::function<void(const SelectableWindow& window, const QRectF& globalFrame)> onWindowSelected;
    std::function<void()> onToggleMode;
    std::function<void()> onCancel;

    void setWindowMode(bool on);
    bool isWindowMode() const { return windowMode_; }
    const CaptureDisplay& display() const { return setup_.display; }
    const Setup& setup() const { return setup_; }
    QPointF cursorLocation() const { return cursor_; }
    // The rectangle being dragged, spanned by the press and the current (clamped) point.
    std::optional<QRectF> dragRect() const;
    const std::optional<Hover>& hoveredWindow() const { return hover_; }
    const std::optional<QString>& transientHint() const { return hint_; }
    // The text of the bottom pill in window mode.
    QString windowHintText() const;
    // The bottom pill's text while dragging, and after a drag too small to take.
    QString regionHint() const;
    QString tooSmallHint() const;
    // The selection drawn now: the hovered window's part in window mode, else the drag.
    std::optional<QRectF> selectionRect() const;

    // Where the pieces go on a canvas of `bounds`.
    static QRectF modePillRect(const QRectF& bounds);
    static QRectF dimensionPillRect(const QRectF& selection, double pillWidth, const QRectF& bounds);
    // "2560 × 1440 px" for a selection at a pixel ratio.
    static QString dimensionText(const QRectF& selection, qreal pixelRatio, const LocalizationManager& texts);

    // The switch's two titles in their halves, and the bottom pill's text, which has the
    // monitor's width at most.
    QList<WholeText> wholeTexts() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    // A press that ends the selection (on a window in window mode, or with the right
    // button) is reported when that button comes up: until then the overlay has to stay,
    // or the release would go to the application underneath.
    struct EndingPress {
        Qt::MouseButton button;
        std::optional<Hover> window; // none: a cancel
    };

    void reportEndingPress(const EndingPress& press);
    void updateHoveredWindow(QPointF local);
    QPointF clamped(QPointF local) const;
    // The pointer never gets past the last pixel of a monitor: there it stands for the
    // far edge, so a drag into the corner takes the whole monitor.
    QPointF reachingEdges(QPointF local) const;
    bool cursorInside() const;
    // The bottom pill's text, when it shows one.
    std::optional<QString> statusText() const;
    void drawSelection(QPainter& painter, const QRectF& selection) const;
    void drawDimensionPill(QPainter& painter, const QRectF& selection) const;
    void drawCrosshair(QPainter& painter) const;
    void drawModePill(QPainter& painter) const;

    Setup setup_;
    bool windowMode_ = false;
    std::optional<QPointF> dragStart_;
    std::optional<QPointF> dragCurrent_;
    QPointF cursor_;
    std::optional<Hover> hover_;
    std::optional<EndingPress> endingPress_;
    std::optional<QString> hint_;
};

} // namespace qm
