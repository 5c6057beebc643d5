#pragma once

#include "app/App/CaptureSelectionResult.hpp"
#include "app/App/CaptureSelectorMode.hpp"
#include "app/App/OverlayGrab.hpp"

#include <QHash>
#include <QList>
#include <QObject>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace qm {

class LocalizationManager;
class PanelWindowing;
class ScreenCapture;
class SelectorOverlayWindow;
class WindowServer;

// Lets the user choose a rectangle on any monitor by dragging or, when the caller allows
// it, a whole window by clicking it (Tab switches), and hands exactly one result to the
// caller. Every monitor is covered by an overlay; the one under the pointer holds the
// keyboard and the pointer. Escape, a right click or a grab that cannot be had cancel.
// Each owner keeps a selector of its own. Main thread only.
class CaptureRegionSelector final : public QObject {
    Q_OBJECT
public:
    using Completion = std::function<void(const CaptureSelectionResult&)>;

    static constexpr int minimumWindowSide = 60;
    static constexpr int grabAttempts = 25;
    static constexpr int grabRetryMs = 20;

    // `capture`, `windowing` and `texts` outlive the selector; without `windows` no window
    // is offered.
    CaptureRegionSelector(ScreenCapture& capture, PanelWindowing& windowing, WindowServer* windows,
                          const LocalizationManager& texts, QObject* parent = nullptr);
    ~CaptureRegionSelector() override;

    // Returns at once; the overlays appear on a later turn of the event loop, once no
    // panel of ours is leaving the screen (the stills never show one). A selection still
    // running ends with cancelled first. The completion runs once, on the main thread,
    // after the overlays are hidden; whoever reads the screen next waits until they are
    // gone (PanelWindowing::whenOwnWindowsGone).
    void beginSelection(CaptureSelectorMode mode, bool allowWindowSelection, Completion completion);
    // Ends a running selection with cancelled; nothing when none runs.
    void cancel();

    bool isActive() const { return isActive_; }
    bool allowsWindowMode() const { return allowWindowMode_; }
    bool isWindowMode() const { return isWindowMode_; }
    // Bumped by every begin and every finish; stale work compares against it.
    std::uint64_t selectionGeneration() const { return generation_; }
    QList<SelectorOverlayWindow*> overlays() const;
    // The overlay holding the keyboard and the pointer, once both are had.
    SelectorOverlayWindow* grabWindow() const { return grab_.isHeld() ? keyOverlay_ : nullptr; }
    // The windows offered in window mode (topmost first), cached for one selection.
    const QList<SelectableWindow>& selectableWindows() const { return windows_; }

    // The part of a monitor's still under `localRect` (device-independent pixels of a
    // monitor `monitorSize` large), rounded half away from zero and kept inside the still.
    static QImage crop(const QImage& still, QSizeF monitorSize, const QRectF& localRect);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct LaterDeleter {
        void operator()(QObject* object) const;
    };

    void prepare(std::uint64_t generation, CaptureSelectorMode mode);
    QList<SelectableWindow> listWindows(const QList<CaptureDisplay>& displays) const;
    void present(CaptureSelectorMode mode, const QList<CaptureDisplay>& displays,
                 const QHash<std::uint32_t, QImage>& stills);
    void toggleMode();
    void completeRegion(const SelectorOverlayWindow& overlay, const QRectF& localRect);
    void chooseWindow(const SelectorOverlayWindow& overlay, const SelectableWindow& window, const QRectF& frame);
    void finish(const CaptureSelectionResult& result);
    void teardown();

    ScreenCapture& capture_;
    PanelWindowing& windowing_;
    WindowServer* windowServer_;
    const LocalizationManager& texts_;
    std::vector<std::unique_ptr<SelectorOverlayWindow, LaterDeleter>> overlays_;
    SelectorOverlayWindow* keyOverlay_ = nullptr;
    OverlayGrab grab_;
    bool filtering_ = false;
    Completion completion_;
    bool isActive_ = false;
    bool allowWindowMode_ = false;
    bool isWindowMode_ = false;
    std::uint64_t generation_ = 0;
    CaptureSelectorMode mode_ = CaptureSelectorMode::screenshot;
    QList<SelectableWindow> windows_;
};

} // namespace qm
