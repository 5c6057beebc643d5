#pragma once

#include "platform/posix/InstanceProblem.hpp"

#include <optional>
#include <string>

namespace qm {

// The lock that makes one process the user's Quillmoor: two files named `instance.lock`,
// each held with flock() for the life of the process (a crashed holder's locks go with
// it). One is in the private runtime folder, beside the socket through which a later start
// asks the holder to show itself; the other is beside the data ($XDG_DATA_HOME/Quillmoor),
// so that no second program runs on the same data where the runtime folder cannot be made
// (or a start sees another one). No Qt: the launcher decides with it before anything heavy
// is loaded, and hands the held locks on to the program it starts.
class InstanceLock {
public:
    enum class Role {
        primary,   // this process holds the locks (one of them, where the other cannot be made)
        secondary, // another one holds one: it is asked to show itself, where it can be
        alone,     // neither lock can be made: run without the guard
    };

    // Takes the locks (without waiting).
    static InstanceLock claim();
    // The locks the launcher held and handed on (their descriptors in handoverVariable,
    // which goes from the environment); claims those not handed on or not the locks.
    static InstanceLock adoptOrClaim();

    InstanceLock(InstanceLock&& other) noexcept;
    InstanceLock& operator=(InstanceLock&& other) noexcept;
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;
    ~InstanceLock(); // releases the held locks

    Role role() const { return role_; }
    // The runtime folder, where the holder listens; empty when it is not known.
    const std::string& folder() const { return folder_; }
    // Why nobody can ask this one to show itself (primary), why the holder cannot be asked
    // (secondary), or why the runtime folder's lock is not held (alone); none when all is well.
    const std::optional<InstanceProblem>& problem() const { return problem_; }
    // All that is wrong, in English: with `alone`, also why the lock beside the data is not held.
    std::string describeProblems() const;
    std::string socketPath() const { return folder_ + "/instance.socket"; }
    // The lock beside the data.
    static std::string dataLockPath();

    // Primary: keeps the locks held across exec for the program started, which finds them
    // with adoptOrClaim(); this object no longer closes them. False when it cannot.
    bool handOverAcrossExec();

    // Secondary: asks the holder to show itself, for up to `timeoutMs` while it may still
    // be starting (it holds the lock before it listens). Nothing when it took the request,
    // else why it cannot be asked.
    std::optional<InstanceProblem> showHolder(int timeoutMs) const;

    static constexpr const char* showRequest = "show\n";
    static constexpr const char* handoverVariable = "QUILLMOOR_INSTANCE_LOCK_FD";

private:
    // A lock file as an attempt to hold it left it.
    struct Attempt {
        int fd = -1;                            // held by this process
        bool heldElsewhere = false;             // another process holds it
        std::optional<InstanceProblem> problem; // why it could not be made or taken
    };

    InstanceLock(Role role, int runtimeFd, int dataFd, std::string folder, std::optional<InstanceProblem> problem,
                 std::optional<InstanceProblem> dataProblem = std::nullopt);
    // Decides from the runtime folder's lock; the one beside the data is taken only when
    // that one is not held elsewhere (a later start hands over without touching the data).
    template <class TakeData>
    static InstanceLock settle(Attempt runtime, const std::string& folder, TakeData takeData);
    static Attempt take(const std::string& path);
    static Attempt takeRuntime(const std::string& folder);
    static Attempt takeData();

    Role role_;
    int runtimeFd_;
    int dataFd_;
    std::string folder_;
    std::optional<InstanceProblem> problem_;
    std::optional<InstanceProblem> dataProblem_; // alone only
};

} // namespace qm
