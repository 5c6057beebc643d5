#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>

namespace qm {

// One key event as the X server reports it: the key code of the current keyboard
// mapping and whether the key went down or up.
struct PostedKey {
    std::uint32_t keycode = 0;
    bool press = false;
    bool operator==(const PostedKey&) const = default;
};

// The key events this program posted lately, oldest first. X11 marks no synthesised
// event as ours (and xdotool and on-screen keyboards post through the same XTEST
// device), so a key listener tells our events from the user's by asking whether an event
// it sees is one of these. An entry counts for `lifetime` after it was posted; a full
// log forgets its oldest entry. Any thread; nothing allocates.
class PostedKeyLog {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds lifetime{1000};
    static constexpr std::size_t capacity = 64;

    // Called before the event is posted, so a listener never sees it unrecorded.
    void record(PostedKey key, Clock::time_point now = Clock::now());
    // Whether `key` is one we posted: the oldest live entry equal to it is taken out (and
    // every expired entry with it). False for the user's own keys.
    bool takeIfPosted(PostedKey key, Clock::time_point now = Clock::now());
    std::size_t size() const;

private:
    struct Entry {
        PostedKey key;
        Clock::time_point deadline;
    };
    void dropExpiredLocked(Clock::time_point now);
    Entry& atLocked(std::size_t index) { return ring_[(head_ + index) % capacity]; }

    mutable std::mutex mutex_;
    std::array<Entry, capacity> ring_{};
    std::size_t head_ = 0;
    std::size_t count_ = 0;
};

} // namespace qm
