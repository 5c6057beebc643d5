#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace qm {

// The holder's end of the socket beside the instance lock, through which a later start
// asks it to show itself (InstanceLock::askHolderToShow). No Qt: the caller watches fd()
// and each accepted connection for input. The socket file goes with the listener.
class ShowRequestListener {
public:
    // Listens at `path`; a socket file a crashed holder left there is replaced. Else why not.
    static std::variant<ShowRequestListener, std::string> listen(const std::string& path);

    ShowRequestListener(ShowRequestListener&& other) noexcept;
    ShowRequestListener& operator=(ShowRequestListener&& other) noexcept;
    ShowRequestListener(const ShowRequestListener&) = delete;
    ShowRequestListener& operator=(const ShowRequestListener&) = delete;
    ~ShowRequestListener();

    int fd() const { return fd_; }
    // The connections waiting, accepted without blocking; the caller closes each.
    std::vector<int> acceptWaiting() const;
    // What a connection sent: nothing yet (wait for more), or whether it was the request.
    // Its first bytes decide; anything else is ignored.
    static std::optional<bool> readRequest(int connection);

private:
    ShowRequestListener(int fd, std::string path);
    void close();

    int fd_ = -1;
    std::string path_;
};

} // namespace qm
