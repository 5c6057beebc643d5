/*
 * Settles which process is the user's running one by holding flock() locks on two files, and lets
 * a later start send the holder a request over a Unix socket. claim() and adoptOrClaim() each
 * gather an attempt at the runtime folder's lock first, then let settle() turn it and the data
 * lock into a role. The object owns the descriptors it holds, with -1 for none, and its destructor
 * closes them. handOverAcrossExec() and adoptOrClaim() are two ends of one exchange: the first
 * passes descriptor numbers through the environment, the second checks and takes them up.
 */
#include "platform/posix/InstanceLock.hpp"

#include "platform/posix/PrivateFolder.hpp"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <variant>
#include <vector>

namespace qm {

namespace {

using Kind = InstanceProblem::Kind;

// One attempt to hand the request over: true when it was taken, false when nobody listens
// yet (worth another try), else why it cannot be.
std::variant<bool, InstanceProblem> sendShowRequest(const std::string& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path must leave room for the terminating zero, which the zeroed address supplies: with
    // Linux's 108 bytes, 107 characters fit and 108 are refused.
    if (path.size() >= sizeof address.sun_path)
        return InstanceProblem{Kind::unusable, path, ENAMETOOLONG};
    std::memcpy(address.sun_path, path.data(), path.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return InstanceProblem{Kind::unusable, path, errno};
    // Stays false on ENOENT (no socket file yet) and ECONNREFUSED (a file nobody listens on),
    // which showHolder() retries.
    std::variant<bool, InstanceProblem> sent = false;
    const std::size_t length = std::strlen(InstanceLock::showRequest);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
        // MSG_NOSIGNAL makes a holder that hangs up show as an error here; without it SIGPIPE
        // could end this process.
        if (::send(fd, InstanceLock::showRequest, length, MSG_NOSIGNAL) == static_cast<ssize_t>(length))
            sent = true;
        else
            sent = InstanceProblem{Kind::unusable, path, errno};
    } else if (errno != ENOENT && errno != ECONNREFUSED) {
        sent = InstanceProblem{Kind::unusable, path, errno};
    }
    ::close(fd);
    return sent;
}

std::string lockPath(const std::string& folder) { return folder + "/instance.lock"; }

// Compares device and inode, so a lock file deleted and created again under the same name does not
// match the old descriptor. lstat() does not follow a link at `path`.
bool isSameFile(int fd, const std::string& path)
{
    struct stat open { };
    struct stat named { };
    return ::fstat(fd, &open) == 0 && ::lstat(path.c_str(), &named) == 0 && open.st_dev == named.st_dev
        && open.st_ino == named.st_ino;
}

// Where the program keeps its data, as Qt names it: $XDG_DATA_HOME, else ~/.local/share.
std::string dataFolder()
{
    const char* data = std::getenv("XDG_DATA_HOME");
    // A relative or empty value is passed over, and HOME decides.
    if (data && data[0] == '/')
        return std::string(data) + "/Quillmoor";
    const char* home = std::getenv("HOME");
    return std::string(home ? home : "") + "/.local/share/Quillmoor";
}

// Makes the missing folders of `path`, private (0700) as every folder of ours; why not.
std::optional<InstanceProblem> makeFolders(const std::string& path)
{
    // The search starts at 1 to skip the root slash. "/home/u/.local" tries "/home", "/home/u",
    // then the whole path, where `end` is npos. Folders that exist give EEXIST and keep their
    // mode.
    for (std::size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
        const std::string folder = path.substr(0, end);
        if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
            return InstanceProblem{Kind::unusable, folder, errno};
        if (end == std::string::npos)
            return std::nullopt;
    }
}

// The handed descriptor `fd` when it is the lock at `path`, held through it; it is then
// closed on exec from now on, so that no program started later keeps the lock.
bool adopt(int fd, const std::string& path)
{
    // flock() belongs to the open file, which a descriptor kept across exec still shares, so
    // locking again succeeds if the launcher held it. If the lock is held through a separate open,
    // this fails at once.
    if (fd < 0 || !isSameFile(fd, path) || ::flock(fd, LOCK_EX | LOCK_NB) != 0)
        return false;
    const int flags = ::fcntl(fd, F_GETFD);
    return flags >= 0 && ::fcntl(fd, F_SETFD, flags | FD_CLOEXEC) == 0;
}

// The descriptors in the handover variable, which goes from the environment.
std::vector<int> handedDescriptors()
{
    const char* handed = std::getenv(InstanceLock::handoverVariable);
    // Copied before unsetenv(), which may invalidate the pointer from getenv().
    const std::string text = handed ? handed : "";
    ::unsetenv(InstanceLock::handoverVariable);
    std::vector<int> fds;
    for (std::size_t at = 0; at < text.size();) {
        // A missing comma gives npos, cut to the text's end. "5,7" yields 5 from 0 to 1, then 7
        // from 2 to 3, and `at` becomes 4, which ends the loop.
        const std::size_t end = std::min(text.find(',', at), text.size());
        int fd = -1;
        if (std::from_chars(text.data() + at, text.data() + end, fd).ec == std::errc() && fd >= 0)
            fds.push_back(fd);
        at = end + 1;
    }
    return fds;
}

} // namespace

InstanceLock::InstanceLock(Role role, int runtimeFd, int dataFd, std::string folder,
                           std::optional<InstanceProblem> problem, std::optional<InstanceProblem> dataProblem)
    : role_(role)
    , runtimeFd_(runtimeFd)
    , dataFd_(dataFd)
    , folder_(std::move(folder))
    , problem_(std::move(problem))
    , dataProblem_(std::move(dataProblem))
{ }

std::string InstanceLock::describeProblems() const
{
    std::string said;
    for (const auto* problem : {&problem_, &dataProblem_})
        if (*problem)
            said += (said.empty() ? "" : "; ") + (*problem)->describe();
    return said;
}

std::string InstanceLock::dataLockPath() { return lockPath(dataFolder()); }

InstanceLock::Attempt InstanceLock::take(const std::string& path)
{
    // Close-on-exec keeps started programs from inheriting the lock, and O_NOFOLLOW makes a
    // symbolic link at this name an error.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return {-1, false, InstanceProblem{Kind::unusable, path, errno}};
    ::fchmod(fd, 0600); // an earlier version left it readable by others
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
        return {fd, false, {}};
    // Saved first, since close() may change errno.
    const int error = errno;
    ::close(fd);
    // Only this error means another holder; the rest are reported as problems, so a failing lock
    // call is not mistaken for a running program.
    if (error == EWOULDBLOCK)
        return {-1, true, {}};
    return {-1, false, InstanceProblem{Kind::unusable, path, error}};
}

InstanceLock::Attempt InstanceLock::takeRuntime(const std::string& folder)
{
    if (auto problem = PrivateFolder::ensure(folder))
        return {-1, false, *problem};
    return take(lockPath(folder));
}

InstanceLock::Attempt InstanceLock::takeData()
{
    const std::string folder = dataFolder();
    if (auto problem = makeFolders(folder))
        return {-1, false, *problem};
    return take(lockPath(folder));
}

template <class TakeData>
InstanceLock InstanceLock::settle(Attempt runtime, const std::string& folder, TakeData takeData)
{
    if (runtime.heldElsewhere)
        return InstanceLock(Role::secondary, -1, -1, folder, std::nullopt);
    const Attempt data = takeData();
    if (data.heldElsewhere) {
        // Another program on the same data, which listens in no runtime folder this one
        // can reach: this start steps aside, saying why it cannot bring that one up.
        if (runtime.fd >= 0)
            ::close(runtime.fd);
        // The problem stored here makes showHolder() return it at once, without trying a socket in
        // the empty folder. The runtime folder's own failure is preferred as the reason.
        return InstanceLock(Role::secondary, -1, -1, {},
                            runtime.problem.value_or(InstanceProblem{Kind::otherRuntimeFolder, folder}));
    }
    // One lock is enough to be primary. Without the runtime one the folder stays empty and the
    // problem tells why nobody can reach this process.
    if (runtime.fd >= 0 || data.fd >= 0)
        return InstanceLock(Role::primary, runtime.fd, data.fd, runtime.fd >= 0 ? folder : std::string(),
                            runtime.problem);
    return InstanceLock(Role::alone, -1, -1, {}, runtime.problem, data.problem);
}

InstanceLock InstanceLock::claim()
{
    const std::string folder = PrivateFolder::runtimeBase();
    return settle(takeRuntime(folder), folder, [] { return takeData(); });
}

InstanceLock InstanceLock::adoptOrClaim()
{
    const std::vector<int> handed = handedDescriptors();
    const std::string folder = PrivateFolder::runtimeBase();
    const bool folderUsable = !PrivateFolder::ensure(folder);
    Attempt runtime;
    Attempt data;
    // Only the lock files themselves, locked by these very descriptors: anything else is
    // not ours, and is left alone.
    for (const int fd : handed) {
        // A descriptor that is not the runtime lock is then tried as the data lock, so the order
        // of the list does not matter.
        if (runtime.fd < 0 && folderUsable && adopt(fd, lockPath(folder)))
            runtime.fd = fd;
        else if (data.fd < 0 && adopt(fd, dataLockPath()))
            data.fd = fd;
    }
    if (runtime.fd < 0)
        runtime = takeRuntime(folder);
    // Another holds the runtime folder's: this one ends, and lets the data go at once.
    if (runtime.heldElsewhere && data.fd >= 0)
        ::close(std::exchange(data.fd, -1));
    // settle() skips this call when the runtime lock is held elsewhere, so an adopted data
    // descriptor had to be closed above or nobody would own it.
    return settle(runtime, folder, [&data] { return data.fd >= 0 ? data : takeData(); });
}

InstanceLock::InstanceLock(InstanceLock&& other) noexcept
    : role_(other.role_)
    , runtimeFd_(std::exchange(other.runtimeFd_, -1))
    , dataFd_(std::exchange(other.dataFd_, -1))
    , folder_(std::move(other.folder_))
    , problem_(std::move(other.problem_))
    , dataProblem_(std::move(other.dataProblem_))
{ }

InstanceLock& InstanceLock::operator=(InstanceLock&& other) noexcept
{
    // Without this check a self-move would close the descriptors and then keep their numbers.
    if (this != &other) {
        for (const int fd : {runtimeFd_, dataFd_})
            if (fd >= 0)
                ::close(fd);
        role_ = other.role_;
        runtimeFd_ = std::exchange(other.runtimeFd_, -1);
        dataFd_ = std::exchange(other.dataFd_, -1);
        folder_ = std::move(other.folder_);
        problem_ = std::move(other.problem_);
        dataProblem_ = std::move(other.dataProblem_);
    }
    return *this;
}

InstanceLock::~InstanceLock()
{
    for (const int fd : {runtimeFd_, dataFd_})
        if (fd >= 0)
            ::close(fd);
}

bool InstanceLock::handOverAcrossExec()
{
    std::string handed;
    for (const int fd : {runtimeFd_, dataFd_}) {
        if (fd < 0)
            continue;
        const int flags = ::fcntl(fd, F_GETFD);
        // take() and adopt() set close-on-exec, so it must be cleared or exec would close the
        // descriptor and drop the lock.
        if (flags < 0 || ::fcntl(fd, F_SETFD, flags & ~FD_CLOEXEC) < 0)
            return false;
        handed += (handed.empty() ? "" : ",") + std::to_string(fd);
    }
    // Also false when no lock is held. After a false return this object still owns its
    // descriptors.
    if (handed.empty() || ::setenv(handoverVariable, handed.c_str(), 1) != 0)
        return false;
    // Forgotten, not closed: the destructor would otherwise release the locks before exec.
    runtimeFd_ = -1;
    dataFd_ = -1;
    return true;
}

std::optional<InstanceProblem> InstanceLock::showHolder(int timeoutMs) const
{
    if (problem_)
        return problem_;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // The deadline is checked after each attempt, so even a timeout of 0 asks once.
    do {
        const auto sent = sendShowRequest(socketPath());
        if (const auto* problem = std::get_if<InstanceProblem>(&sent))
            return *problem;
        if (std::get<bool>(sent))
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (std::chrono::steady_clock::now() < deadline);
    return InstanceProblem{Kind::noAnswer, socketPath()};
}

} // namespace qm
