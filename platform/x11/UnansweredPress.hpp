#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace qm {

// How long the main thread has left to run after a key press before it counts as busy or
// stuck. The limit counts from the first press since the main thread last ran: a press
// it has run after sets no deadline for a later one.
class UnansweredPress {
public:
    using Clock = std::chrono::steady_clock;

    explicit UnansweredPress(std::chrono::milliseconds limit) : limit_(limit) { }

    // A press seen at `now`. Returns what the main thread is to call when it runs next,
    // or nothing when it has been asked already and has not run since.
    std::function<void()> pressed(Clock::time_point now);
    // When to look again, while a press is waited for.
    std::optional<Clock::time_point> due() const { return deadline_; }
    // From due() on, once: true when the main thread has not run since the press.
    bool expired(Clock::time_point now);

private:
    std::chrono::milliseconds limit_;
    // Shared with the call the main thread makes, which may come after this is gone.
    std::shared_ptr<std::atomic<bool>> awaited_ = std::make_shared<std::atomic<bool>>(false);
    std::optional<Clock::time_point> deadline_;
};

} // namespace qm
