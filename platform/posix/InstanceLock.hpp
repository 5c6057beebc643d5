#pragma once

#include <string>

namespace qm {

// The lock that makes one process the session's Quillmoor: `instance.lock` in the
// private runtime folder, held with flock() for the life of the process (a crashed
// holder's lock goes with it), and the socket beside it through which a later start asks
// the holder to show itself. No Qt: the launcher decides with it before anything heavy
// is loaded, and hands a held lock on to the program it starts.
class InstanceLock {
public:
    enum class Role {
        primary,   // this process holds the lock
        secondary, // another one does
        alone,     // no private runtime folder or no lock: run without the guard
    };

    // Takes the lock (without waiting).
    static InstanceLock claim();
    // The lock the launcher held and handed on (its descriptor in handoverVariable, which
    // goes from the environment); claims it when there is none or it is not the lock.
    static InstanceLock adoptOrClaim();

    InstanceLock(InstanceLock&& other) noexcept;
    InstanceLock& operator=(InstanceLock&& other) noexcept;
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;
    ~InstanceLock(); // releases a held lock

    Role role() const { return role_; }
    const std::string& folder() const { return folder_; }
    // Why the guard is off (Role::alone).
    const std::string& problem() const { return problem_; }
    std::string socketPath() const { return folder_ + "/instance.socket"; }

    // Primary: keeps the lock held across exec for the program started, which finds it
    // with adoptOrClaim(); this object no longer closes it. False when it cannot.
    bool handOverAcrossExec();

    // Secondary: asks the holder to show itself, for up to `timeoutMs` while it may
    // still be starting (it holds the lock before it listens). True when it took it.
    bool askHolderToShow(int timeoutMs) const;

    static constexpr const char* showRequest = "show\n";
    static constexpr const char* handoverVariable = "QUILLMOOR_INSTANCE_LOCK_FD";

private:
    InstanceLock(Role role, int fd, std::string folder, std::string problem);

    Role role_;
    int fd_;
    std::string folder_;
    std::string problem_;
};

} // namespace qm
