/*
 * Owns a non-blocking Unix stream socket together with its file. listen sets both up and only then
 * makes the object; acceptWaiting hands out connections, which readRequest judges one at a time. A
 * descriptor of -1 means nothing is held, so a moved-from listener closes nothing and removes no
 * file.
 */
#include "platform/posix/ShowRequestListener.hpp"

#include "platform/posix/InstanceLock.hpp"

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <utility>

namespace qm {

std::variant<ShowRequestListener, std::string> ShowRequestListener::listen(const std::string& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // A path as long as the array is refused too, which keeps a zero byte at the end of the zeroed
    // address: of 108 bytes, 107 can be path.
    if (path.size() >= sizeof address.sun_path)
        return "the socket path " + path + " is too long";
    std::memcpy(address.sun_path, path.data(), path.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return std::string("no socket: ") + std::strerror(errno);
    // Only a socket: anything else in its place is not ours to remove.
    struct stat existing { };
    if (::lstat(path.c_str(), &existing) == 0 && S_ISSOCK(existing.st_mode))
        ::unlink(path.c_str());
    // bind fails where a file already exists, so the old socket has to be gone by now.
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 8) != 0) {
        // The text is made before the descriptor is closed, since close may change errno.
        const std::string reason = path + ": " + std::strerror(errno);
        ::close(fd);
        return reason;
    }
    ::chmod(path.c_str(), 0600);
    return ShowRequestListener(fd, path);
}

ShowRequestListener::ShowRequestListener(int fd, std::string path) : fd_(fd), path_(std::move(path)) { }

ShowRequestListener::ShowRequestListener(ShowRequestListener&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_))
{ }

ShowRequestListener& ShowRequestListener::operator=(ShowRequestListener&& other) noexcept
{
    // Without this test, moving a listener onto itself would close its own socket and remove the
    // file.
    if (this != &other) {
        close();
        fd_ = std::exchange(other.fd_, -1);
        path_ = std::move(other.path_);
    }
    return *this;
}

ShowRequestListener::~ShowRequestListener() { close(); }

void ShowRequestListener::close()
{
    if (fd_ < 0)
        return;
    ::close(std::exchange(fd_, -1));
    ::unlink(path_.c_str());
}

std::vector<int> ShowRequestListener::acceptWaiting() const
{
    std::vector<int> connections;
    // Ends at the first failed accept, normally the one that finds the queue empty; the listening
    // socket must stay non-blocking for that.
    for (int connection; (connection = ::accept4(fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC)) >= 0;)
        connections.push_back(connection);
    return connections;
}

std::optional<bool> ShowRequestListener::readRequest(int connection)
{
    const std::size_t length = std::strlen(InstanceLock::showRequest) - 1; // without the line end
    char received[16] = {};
    const ssize_t count = ::recv(connection, received, sizeof received, 0);
    if (count < 0 && (errno == EAGAIN || errno == EINTR))
        return std::nullopt;
    // A peer that closed without sending gives a count of 0, which is false and not "nothing yet".
    // The count is tested first, so only received bytes are compared.
    return count >= static_cast<ssize_t>(length) && std::memcmp(received, InstanceLock::showRequest, length) == 0;
}

} // namespace qm
