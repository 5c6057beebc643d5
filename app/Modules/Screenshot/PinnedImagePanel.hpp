#pragma once

#include <QImage>
#include <QPoint>
#include <QSizeF>
#include <QUuid>
#include <QWidget>
#include <functional>
#include <optional>

class QMenu;

namespace qm {

class ModuleContext;
class VisionOCRService;

// One pinned picture: a frameless window kept above the others that does not take the
// focus when it appears (a click gives it the keyboard for its shortcuts). It moves with
// a drag, zooms with the wheel around its centre, and its menu copies, reads, saves,
// sets the opacity, resets the zoom and closes it.
class PinnedImagePanel final : public QWidget {
    Q_OBJECT
public:
    static constexpr double minimumZoom = 0.25;
    static constexpr double maximumZoom = 4;
    static constexpr double minimumOpacity = 0.25;

    struct Placement {
        QSize baseSize; // at zoom 1
        QPoint topLeft;
    };
    // Size and place for a picture of `pointSize` on a screen whose visible frame is
    // `visibleFrame` (none: no screen), its bottom-left corner at `bottomLeft` when given:
    // at most 0.65 of the frame, never enlarged, at least 80 × 60.
    static Placement placement(QSizeF pointSize, const std::optional<QRectF>& visibleFrame,
                               const std::optional<QPointF>& bottomLeft);

    PinnedImagePanel(QUuid id, QImage image, QSizeF pointSize, const std::optional<QPointF>& bottomLeft,
                     ModuleContext& context, VisionOCRService& ocr, std::function<void(QUuid)> onClose);

    QUuid pinID() const { return id_; }
    const QImage& image() const { return image_; }
    QSize baseSize() const { return baseSize_; }
    double zoomScale() const { return zoom_; }
    // Wheel movement in notches (Qt's 120 units); up enlarges by 1.06 a notch, down
    // shrinks by 0.94, within 0.25…4, the centre kept.
    void scrollZoom(double notches);
    void applyZoom(double zoom);
    void resetZoom();
    void setOpacityLevel(double opacity);

    void copyImage();
    void recognizeText();
    void saveImage();
    // Closes the window and tells the manager.
    void closePin();
    // The context menu, made anew each time it opens.
    std::unique_ptr<QMenu> buildContextMenu();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void resizeForZoom();
    // The frame of `size` around the centre.
    QRect frameAround(QSize size) const;
    void placedByWindowSystem(QRect frame);

    QUuid id_;
    QImage image_;
    ModuleContext& context_;
    VisionOCRService& ocr_;
    std::function<void(QUuid)> onClose_;
    QSize baseSize_;
    double zoom_ = 1;
    // Exact, so that a zoom and its reset put the pin back where it stood. Only the window
    // system's report of the pin standing elsewhere moves it (a drag, a move of the window
    // manager's own); Qt's frame, which may join one zoom's size to another's position,
    // never does.
    QPointF centre_;
    std::optional<QPoint> pressAt_;
};

} // namespace qm
