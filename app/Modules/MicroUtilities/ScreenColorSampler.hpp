#pragma once

#include "app/App/OverlayGrab.hpp"

#include <QColor>
#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <variant>
#include <vector>

namespace qm {

class LocalizationManager;

class ColorSamplerOverlay;
class PanelWindowing;
class ScreenCapture;

// The screen colour sampler: a frozen still of every monitor (read through the shared
// ScreenCapture) under a full-screen overlay per monitor, with a loupe at the pointer and
// the keyboard and pointer taken, so that a click picks exactly the pixel that was shown.
// Escape or a right click cancels. Main thread only.
class ScreenColorSampler final : public QObject {
    Q_OBJECT
public:
    struct Cancelled {
        bool operator==(const Cancelled&) const = default;
    };
    // The sampler could not be shown (an unreadable screen, another program holding the
    // keyboard or the pointer); the reason is a short sentence for the user.
    struct Failed {
        QString reason;
        bool operator==(const Failed&) const = default;
    };
    using Result = std::variant<QColor, Cancelled, Failed>;
    using Completion = std::function<void(const Result&)>;

    static constexpr int grabAttempts = 10;
    static constexpr int grabRetryMs = 30;

    // The services and `texts` outlive the sampler.
    ScreenColorSampler(ScreenCapture& capture, PanelWindowing& windowing, const LocalizationManager& texts,
                       QObject* parent = nullptr);
    ~ScreenColorSampler() override;

    // Shows the sampler; `completion` runs exactly once, on the main thread. A sampler
    // already showing keeps its own completion and this call does nothing.
    void begin(Completion completion);
    // Ends a showing sampler as cancelled.
    void cancel();
    bool isSampling() const { return isSampling_; }

    // --- parts, for tests
    std::vector<ColorSamplerOverlay*> overlays() const;
    // Holds the keyboard and the pointer.
    bool isGrabbed() const { return grab_.isHeld(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct LaterDeleter {
        void operator()(ColorSamplerOverlay* overlay) const;
    };

    void present(std::uint64_t generation);
    void finish(const Result& result);
    void teardown();

    ScreenCapture& capture_;
    const LocalizationManager& texts_;
    std::vector<std::unique_ptr<ColorSamplerOverlay, LaterDeleter>> overlays_;
    ColorSamplerOverlay* keyOverlay_ = nullptr;
    OverlayGrab grab_;
    Completion completion_;
    std::uint64_t generation_ = 0;
    bool isSampling_ = false;
    bool filtering_ = false;
};

} // namespace qm
