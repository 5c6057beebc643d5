#pragma once

#include <QPointF>
#include <QWidget>
#include <functional>
#include <optional>

namespace qm {

class GlassBackground;

// A floating window of the shelf: frameless, above other windows, placed exactly (the
// window manager does not manage it), on rounded glass. It takes the input focus when
// told and whenever it is clicked, so that its keys reach it, and gives the focus up to
// whatever the user clicks next; dragging its background moves it.
class ShelfFloatingWindow : public QWidget {
    Q_OBJECT
public:
    ShelfFloatingWindow(bool compositing, double cornerRadius);

    GlassBackground* glass() const { return glass_; }
    // Takes the input focus for its keys.
    void makeKey();

    // The user moved the window; its new top-left corner.
    std::function<void(QPointF)> onMoved;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void updateMask();

    const bool compositing_;
    const double cornerRadius_;
    GlassBackground* glass_;
    std::optional<QPointF> dragOffset_; // pointer minus top-left while moving
    bool watchingWindow_ = false;
};

} // namespace qm
