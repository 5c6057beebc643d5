#pragma once

#include "app/App/KeyboardHolder.hpp"
#include "platform/ScreenCapture.hpp"

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QWidget>
#include <functional>
#include <optional>

namespace qm {

// The colour sampler over one monitor: an override-redirect window showing the frozen
// still of that monitor, with the loupe and the colour under the pointer beside it. A
// left click picks that pixel, a right click or a hot key cancels.
class ColorSamplerOverlay final : public QWidget, public KeyboardHolder {
    Q_OBJECT
public:
    ColorSamplerOverlay(CaptureDisplay display, QImage still, const QString& title);

    const CaptureDisplay& display() const { return display_; }
    // The still's pixel under a point of this overlay (clamped to the still).
    QColor colorAt(QPointF local) const;
    // Where the loupe and its labels are drawn for a pointer at `local`.
    QRect decorationRect(QPointF local) const;

    std::function<void(QColor)> onPick;
    std::function<void()> onCancel;

    void yieldKeyboard(const QString& hotkeyID) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void movePointer(std::optional<QPointF> local);

    const CaptureDisplay display_;
    QImage still_;
    std::optional<QPointF> pointer_;
};

} // namespace qm
