/*
 * Stands in for the login item setting in memory: a change is stored at once unless an error was
 * queued to refuse it.
 */
#pragma once

#include "platform/LoginItems.hpp"

namespace qm {

class FakeLoginItems final : public LoginItems {
public:
    std::optional<LoginItemError> setEnabled(bool enabled) override
    {
        // Refused attempts count too, since the counter rises before the queued error is taken;
        // that error is used up by one call.
        ++calls_;
        if (auto error = std::exchange(nextError_, std::nullopt)) {
            return error;
        }
        enabled_ = enabled;
        return std::nullopt;
    }
    bool isEnabled() const override { return enabled_; }

    // The next change is refused with this error and changes nothing.
    void failNext(LoginItemError error) { nextError_ = std::move(error); }
    int calls() const { return calls_; }

private:
    bool enabled_ = false;
    int calls_ = 0;
    std::optional<LoginItemError> nextError_;
};

} // namespace qm
