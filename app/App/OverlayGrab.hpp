#pragma once

#include "platform/PanelWindowing.hpp"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>

namespace qm {

// The keyboard and the pointer, taken for one full-screen overlay so that no press or key
// reaches the application underneath. The window manager often holds them for a moment
// while the overlay maps, so a refused grab is tried again a few times.
class OverlayGrab final : public QObject {
public:
    OverlayGrab(PanelWindowing& windowing, int attempts, int retryMs, QObject* parent = nullptr);
    ~OverlayGrab() override;

    // Grabs for `window`; `onFailed` runs once when every attempt was refused.
    void take(QWidget* window, std::function<void()> onFailed);
    // Gives both back and drops any attempt still to come.
    void release();

    bool isHeld() const { return held_; }

private:
    void attempt(std::uint64_t generation, int attemptsLeft);

    PanelWindowing& windowing_;
    int attempts_;
    int retryMs_;
    QPointer<QWidget> window_;
    std::function<void()> onFailed_;
    std::uint64_t generation_ = 0;
    bool held_ = false;
    // Until the keyboard is the overlay's: keys held back since a hot key wait for it.
    std::optional<PanelWindowing::KeyHold> keyboardWait_;
};

// The overlay on the monitor under the pointer, else the first; nullptr when there is none.
template <typename Overlays> auto overlayUnderPointer(const Overlays& overlays, QPoint pointer)
{
    decltype(overlays.front().get()) chosen = overlays.empty() ? nullptr : overlays.front().get();
    for (const auto& overlay : overlays) {
        if (overlay->display().frame.contains(pointer))
            return overlay.get();
    }
    return chosen;
}

} // namespace qm
