#include "platform/posix/InstanceLock.hpp"

#include "platform/posix/PrivateFolder.hpp"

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

namespace qm {

namespace {

// One attempt to hand the request over; nothing when nobody listens yet (try again).
std::optional<bool> sendShowRequest(const std::string& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.data(), path.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    std::optional<bool> sent;
    const std::size_t length = std::strlen(InstanceLock::showRequest);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
        sent = ::send(fd, InstanceLock::showRequest, length, MSG_NOSIGNAL) == static_cast<ssize_t>(length);
    else if (errno != ENOENT && errno != ECONNREFUSED)
        sent = false;
    ::close(fd);
    return sent;
}

std::string lockPath(const std::string& folder) { return folder + "/instance.lock"; }

bool isSameFile(int fd, const std::string& path)
{
    struct stat open { };
    struct stat named { };
    return ::fstat(fd, &open) == 0 && ::lstat(path.c_str(), &named) == 0 && open.st_dev == named.st_dev
        && open.st_ino == named.st_ino;
}

} // namespace

InstanceLock::InstanceLock(Role role, int fd, std::string folder, std::string problem)
    : role_(role), fd_(fd), folder_(std::move(folder)), problem_(std::move(problem))
{ }

InstanceLock InstanceLock::claim()
{
    const std::string folder = PrivateFolder::runtimeBase();
    if (auto problem = PrivateFolder::ensure(folder))
        return InstanceLock(Role::alone, -1, {}, *problem);
    const std::string path = lockPath(folder);
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return InstanceLock(Role::alone, -1, {}, "The instance lock " + path + " cannot be opened: " + std::strerror(errno));
    ::fchmod(fd, 0600); // an earlier version left it readable by others
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
        return InstanceLock(Role::primary, fd, folder, {});
    const int error = errno;
    ::close(fd);
    if (error == EWOULDBLOCK)
        return InstanceLock(Role::secondary, -1, folder, {});
    return InstanceLock(Role::alone, -1, {}, "The instance lock " + path + " cannot be taken: " + std::strerror(error));
}

InstanceLock InstanceLock::adoptOrClaim()
{
    const char* handed = std::getenv(handoverVariable);
    const std::string text = handed ? handed : "";
    ::unsetenv(handoverVariable);
    int fd = -1;
    if (text.empty() || std::from_chars(text.data(), text.data() + text.size(), fd).ec != std::errc() || fd < 0)
        return claim();
    // Only the lock file itself, locked by this very descriptor: anything else is not ours.
    const std::string folder = PrivateFolder::runtimeBase();
    if (PrivateFolder::ensure(folder) || !isSameFile(fd, lockPath(folder)) || ::flock(fd, LOCK_EX | LOCK_NB) != 0)
        return claim();
    // Programs started later must not inherit it: one of them would keep the lock.
    const int flags = ::fcntl(fd, F_GETFD);
    if (flags < 0 || ::fcntl(fd, F_SETFD, flags | FD_CLOEXEC) < 0)
        return claim();
    return InstanceLock(Role::primary, fd, folder, {});
}

InstanceLock::InstanceLock(InstanceLock&& other) noexcept
    : role_(other.role_)
    , fd_(std::exchange(other.fd_, -1))
    , folder_(std::move(other.folder_))
    , problem_(std::move(other.problem_))
{ }

InstanceLock& InstanceLock::operator=(InstanceLock&& other) noexcept
{
    if (this != &other) {
        if (fd_ >= 0)
            ::close(fd_);
        role_ = other.role_;
        fd_ = std::exchange(other.fd_, -1);
        folder_ = std::move(other.folder_);
        problem_ = std::move(other.problem_);
    }
    return *this;
}

InstanceLock::~InstanceLock()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool InstanceLock::handOverAcrossExec()
{
    if (fd_ < 0)
        return false;
    const int flags = ::fcntl(fd_, F_GETFD);
    if (flags < 0 || ::fcntl(fd_, F_SETFD, flags & ~FD_CLOEXEC) < 0)
        return false;
    if (::setenv(handoverVariable, std::to_string(fd_).c_str(), 1) != 0)
        return false;
    fd_ = -1;
    return true;
}

bool InstanceLock::askHolderToShow(int timeoutMs) const
{
    if (folder_.empty())
        return false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
        if (const std::optional<bool> sent = sendShowRequest(socketPath()))
            return *sent;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

} // namespace qm
