#pragma once

#include <QWidget>

namespace qm {

// The preview's window: an override-redirect, input-transparent top-level covering the
// screen the preview is on, in which the preview rectangle is drawn as glass with a
// blue tint, a light blue border and a centred size badge. Moving the rectangle inside
// a window that keeps its size costs a small repaint; resizing a window on every pointer
// motion would reallocate its whole surface each time. Without a compositor the window
// is cut down to the rectangle's border and badge, so the screen stays visible.
class TesselPreviewWindow final : public QWidget {
    Q_OBJECT
public:
    static constexpr double cornerRadius = 12;
    static constexpr double borderWidth = 2;
    static constexpr int badgeMinimumWidth = 140;
    static constexpr int badgeHeight = 26;

    explicit TesselPreviewWindow(bool compositing);

    void setBadgeText(const QString& text);
    QString badgeText() const;
    // Where the rectangle is drawn, in the window's coordinates.
    void setPreviewRect(const QRect& rect);
    const QRect& previewRect() const { return previewRect_; }

    static QColor tint();   // rgba(0.329, 0.51, 0.72, 0.22)
    static QColor border(); // rgba(0.49, 0.66, 0.85, 0.88)

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutBadge();
    QRegion ring(const QRect& rect) const;

    class SizeBadge;

    bool compositing_;
    QWidget* glass_ = nullptr;
    SizeBadge* badge_;
    QRect previewRect_;
};

} // namespace qm
