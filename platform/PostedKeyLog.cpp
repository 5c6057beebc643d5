/*
 * Keeps posted keys in a fixed ring under one mutex, dropping expired entries before each record
 * or lookup.
 */
#include "platform/PostedKeyLog.hpp"

namespace qm {

void PostedKeyLog::record(PostedKey key, Clock::time_point now)
{
    std::lock_guard lock(mutex_);
    dropExpiredLocked(now);
    // When full, the oldest entry goes first, so index count_ is a free slot rather than the head.
    if (count_ == capacity) {
        head_ = (head_ + 1) % capacity;
        --count_;
    }
    atLocked(count_) = Entry{key, now + lifetime};
    ++count_;
}

bool PostedKeyLog::takeIfPosted(PostedKey key, Clock::time_point now)
{
    std::lock_guard lock(mutex_);
    dropExpiredLocked(now);
    for (std::size_t i = 0; i < count_; ++i) {
        if (atLocked(i).key != key)
            continue;
        // The later entries move up one place, keeping their order.
        for (std::size_t j = i; j + 1 < count_; ++j)
            atLocked(j) = atLocked(j + 1);
        // Only one entry goes per match, so a key posted twice is recognised twice.
        --count_;
        return true;
    }
    return false;
}

std::size_t PostedKeyLog::size() const
{
    std::lock_guard lock(mutex_);
    return count_;
}

void PostedKeyLog::dropExpiredLocked(Clock::time_point now)
{
    while (count_ > 0 && atLocked(0).deadline <= now) {
        head_ = (head_ + 1) % capacity;
        --count_;
    }
}

} // namespace qm
