#pragma once

#include "app/App/KeyboardHolder.hpp"
#include "app/App/SelectorCanvasView.hpp"

#include <QWidget>

namespace qm {

// One monitor's cover during a selection: a borderless window the window manager never
// sees, placed exactly over the monitor and above everything, filled by its canvas. A hot
// key pressed during the selection cancels it.
class SelectorOverlayWindow final : public QWidget, public KeyboardHolder {
    Q_OBJECT
public:
    explicit SelectorOverlayWindow(SelectorCanvasView::Setup setup);

    SelectorCanvasView* canvas() const { return canvas_; }
    const CaptureDisplay& display() const { return canvas_->display(); }

    void yieldKeyboard(const QString& hotkeyID) override;

private:
    SelectorCanvasView* canvas_;
};

} // namespace qm
