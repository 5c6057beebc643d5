#pragma once

namespace qm {

// A process a launch started itself, as long as anyone asks about it: whether it has
// ended. A later process given the same pid is never taken for it.
class StartedProcess {
public:
    virtual ~StartedProcess() = default;
    virtual bool hasEnded() const = 0;
};

} // namespace qm
