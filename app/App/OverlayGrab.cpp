/*
 * Runs the grab as a chain of timed tries: take() starts one, attempt() rearms itself until both
 * grabs succeed or the tries run out, and release() ends it. generation_ ties each timer to the
 * take() that started it.
 */
#include "app/App/OverlayGrab.hpp"

#include "platform/PanelWindowing.hpp"

#include <QTimer>

namespace qm {

OverlayGrab::OverlayGrab(PanelWindowing& windowing, int attempts, int retryMs, QObject* parent)
    : QObject(parent), windowing_(windowing), attempts_(attempts), retryMs_(retryMs)
{ }

OverlayGrab::~OverlayGrab() { release(); }

void OverlayGrab::take(QWidget* window, std::function<void()> onFailed)
{
    release();
    window_ = window;
    onFailed_ = std::move(onFailed);
    keyboardWait_.emplace(windowing_.awaitKeyboard());
    attempt(generation_, attempts_);
}

void OverlayGrab::release()
{
    // A timer still pending carries the old number, so its attempt() returns at once instead of
    // grabbing again.
    ++generation_;
    if (window_) {
        windowing_.releasePointer(window_);
        windowing_.releaseKeyboard(window_);
    }
    window_ = nullptr;
    held_ = false;
    keyboardWait_.reset();
}

void OverlayGrab::attempt(std::uint64_t generation, int attemptsLeft)
{
    if (generation != generation_ || !window_)
        return;
    // The pointer first: the keyboard, once taken, has the keys held back for it, which
    // a grab given back for another try would let go elsewhere.
    if (windowing_.grabPointer(window_) && windowing_.grabKeyboard(window_)) {
        held_ = true;
        keyboardWait_.reset();
        return;
    }
    windowing_.releasePointer(window_);
    if (attemptsLeft <= 1) {
        keyboardWait_.reset();
        // Moved to a local first, so that a callback that calls take() does not replace the
        // function while it runs.
        if (const auto failed = std::move(onFailed_))
            failed();
        return;
    }
    QTimer::singleShot(retryMs_, this, [this, generation, attemptsLeft] { attempt(generation, attemptsLeft - 1); });
}

} // namespace qm
