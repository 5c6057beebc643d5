/*
 * Stands in for the autostart switch in memory: a change either takes effect at once or is refused
 * by a one-shot error queued beforehand.
 */
#pragma once

#include "platform/Autostart.hpp"

namespace qm {

class FakeAutostart final : public Autostart {
public:
    std::optional<AutostartError> setEnabled(bool enabled) override
    {
        ++calls_;
        // The exchange empties the slot as it reads it, so one queued error refuses one change and
        // the following call succeeds.
        if (auto error = std::exchange(nextError_, std::nullopt)) {
            return error;
        }
        enabled_ = enabled;
        return std::nullopt;
    }
    bool isEnabled() const override { return enabled_; }

    // The next change is refused with this error and changes nothing.
    void failNext(AutostartError error) { nextError_ = std::move(error); }
    int calls() const { return calls_; }

private:
    bool enabled_ = false;
    int calls_ = 0;
    std::optional<AutostartError> nextError_;
};

} // namespace qm
