#pragma once

#include "core/Storage/FileDescriptor.hpp"
#include "platform/StartedProcess.hpp"

#include <memory>

namespace qm {

// A program we started, held by a pidfd (Linux 5.3), so that a later process given its
// pid is never taken for it. It is not our child: whoever takes orphans reaps it.
class SpawnedProcess final : public StartedProcess {
public:
    // Null when the kernel has no pidfds; one that has ended when it was gone already.
    static std::shared_ptr<const SpawnedProcess> watch(int pid);

    bool hasEnded() const override;

private:
    SpawnedProcess(FileDescriptor pidfd, bool gone) : pidfd_(std::move(pidfd)), gone_(gone) { }

    FileDescriptor pidfd_;
    bool gone_;
};

} // namespace qm
