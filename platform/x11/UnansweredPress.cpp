#include "platform/x11/UnansweredPress.hpp"

namespace qm {

std::function<void()> UnansweredPress::pressed(Clock::time_point now)
{
    if (awaited_->exchange(true)) {
        // Not run since an earlier press: that one's deadline stands, or, past it and
        // still not run, this press counts anew.
        if (!deadline_) {
            deadline_ = now + limit_;
        }
        return {};
    }
    deadline_ = now + limit_;
    return [awaited = awaited_] { *awaited = false; };
}

bool UnansweredPress::expired(Clock::time_point now)
{
    if (!deadline_ || now < *deadline_) {
        return false;
    }
    deadline_.reset();
    return *awaited_;
}

} // namespace qm
