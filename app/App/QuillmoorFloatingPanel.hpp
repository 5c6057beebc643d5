#pragma once

#include "app/App/FloatingPanelConfiguration.hpp"
#include "app/App/KeyboardHolder.hpp"

#include <QWidget>
#include <functional>

class QVBoxLayout;

namespace qm {

class GlassBackground;

// The top-level window of a floating panel: frameless, filled by the glass on which the
// content lies; normally never managed by the window manager (so it is placed exactly and
// never takes the focus), or a managed keep-above tool window when so configured. Only
// FloatingPanelController makes one.
class QuillmoorFloatingPanel final : public QWidget, public KeyboardHolder {
    Q_OBJECT
public:
    QuillmoorFloatingPanel(const FloatingPanelConfiguration& configuration, bool compositing);

    bool takesKeyboard() const { return takesKeyboard_; }
    // Run for Escape that reaches the panel itself (nothing inside handled it).
    std::function<void()> onCancelOperation;
    // Run instead of closing when the panel is asked to close (by the window manager, say).
    std::function<void()> onCloseRequest;
    // Run for a hot key pressed while the panel holds the keyboard.
    std::function<void(const QString& hotkeyID)> onHotkeyWhileHeld;

    void yieldKeyboard(const QString& hotkeyID) override;

    // Puts the content on the glass, replacing (and deleting) the previous one.
    void setContentWidget(QWidget* content);
    QWidget* contentWidget() const { return content_; }
    GlassBackground* glass() const { return glass_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void updateMask();

    const bool takesKeyboard_;
    const bool compositing_;
    const double cornerRadius_;
    GlassBackground* glass_;
    QVBoxLayout* contentLayout_;
    QWidget* content_ = nullptr;
};

} // namespace qm
