#include "platform/posix/HeldTrayIconMessage.hpp"
#include "platform/posix/InstanceLock.hpp"
#include "platform/xembed/TrayIconHolder.hpp"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr const char* heldTrayIconVariable = qm::HeldTrayIconMessage::descriptorVariable;

std::string baseName(const char* path)
{
    const std::string whole = path ? path : "";
    return whole.substr(whole.rfind('/') + 1);
}

// Every descriptor but `a` and `b` (both open, neither negative).
void closeAllBut(int a, int b)
{
    unsigned next = 0;
    for (const int keep : {std::min(a, b), std::max(a, b)}) {
        if (static_cast<unsigned>(keep) > next)
            ::close_range(next, static_cast<unsigned>(keep) - 1, 0);
        next = static_cast<unsigned>(keep) + 1;
    }
    ::close_range(next, ~0U, 0);
}

// The child that keeps the icon: it ends with the program (its parent after exec) or
// when the program closes its end of the socket, and keeps nothing else of the parent's.
[[noreturn]] void holdTrayIcon(qm::TrayIconHolder& holder, int socket, pid_t program)
{
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (::getppid() != program)
        std::_Exit(0);
    closeAllBut(holder.connectionDescriptor(), socket);
    std::_Exit(holder.serve(socket));
}

// The tray icon before Qt is loaded: docked here, then held by a child of this process
// while this one becomes the program. Nothing happens without a tray, and the program
// then makes its own icon.
void showTrayIconFirst(const char* argv0)
{
    // Our windows are named as the program's own: by the name it is started under.
    const char* resourceName = std::getenv("RESOURCE_NAME");
    auto holder = qm::TrayIconHolder::dock({.pid = static_cast<std::uint32_t>(::getpid()),
                                            .instanceName = resourceName ? resourceName : baseName(argv0),
                                            .className = "Quillmoor"});
    if (!holder)
        return;
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        return;
    const pid_t self = ::getpid();
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ends[0]);
        holdTrayIcon(*holder, ends[1], self);
    }
    ::close(ends[1]);
    if (child < 0) {
        ::close(ends[0]);
        return; // the holder's destructor takes the window away
    }
    // The program's end survives exec; the program reads and clears the variable.
    ::fcntl(ends[0], F_SETFD, 0);
    ::setenv(heldTrayIconVariable, std::to_string(ends[0]).c_str(), 1);
    ::fcntl(holder->connectionDescriptor(), F_SETFD, FD_CLOEXEC);
    holder->leaveToChild();
}

// The tray application's program file, beside this one's; empty when this one's is unknown.
std::string trayApplication()
{
    std::string self(4096, '\0');
    const ssize_t length = ::readlink("/proc/self/exe", self.data(), self.size() - 1);
    if (length <= 0)
        return {};
    self.resize(static_cast<std::size_t>(length));
    return self.substr(0, self.rfind('/') + 1) + "quillmoor-app";
}

// A running Quillmoor this start cannot reach: the tray application says why in the
// system's language (its texts are not loaded here) and ends with status 1. Were it
// missing, it is said here in English.
int sayUnreachable(const qm::InstanceProblem& problem, char* argv[])
{
    const std::string program = trayApplication();
    if (!program.empty() && ::setenv(qm::InstanceProblem::handoverVariable, problem.toText().c_str(), 1) == 0)
        ::execv(program.c_str(), argv);
    std::fprintf(stderr, "Quillmoor is already running, but this start cannot ask it to show itself: %s.\n",
                 problem.describe().c_str());
    return 1;
}

} // namespace

// The program a user starts. It links nothing heavy, so a second start of the session
// finds the lock held, asks the running Quillmoor to show itself and ends at once; a
// first one keeps the lock, puts the tray icon up and becomes the tray application
// (quillmoor-app beside it), which takes the lock over.
int main(int, char* argv[])
{
    qm::InstanceLock lock = qm::InstanceLock::claim();
    if (lock.role() == qm::InstanceLock::Role::secondary) {
        if (const auto unreachable = lock.showHolder(2000))
            return sayUnreachable(*unreachable, argv);
        return 0;
    }
    // From here on this process is the program: a SIGTERM or SIGINT waits until the
    // program watches for them (the mask survives exec) rather than ending it half-started.
    sigset_t stops;
    sigemptyset(&stops);
    sigaddset(&stops, SIGTERM);
    sigaddset(&stops, SIGINT);
    ::sigprocmask(SIG_BLOCK, &stops, nullptr);
    // A lock not handed on closes at exec, and the program claims it itself.
    if (lock.role() == qm::InstanceLock::Role::primary)
        (void)lock.handOverAcrossExec();

    const std::string program = trayApplication();
    if (program.empty()) {
        std::perror("quillmoor: cannot find its own program file");
        return 127;
    }
    ::unsetenv(heldTrayIconVariable);
    showTrayIconFirst(argv[0]);
    ::execv(program.c_str(), argv);
    std::perror(("quillmoor: cannot start " + program).c_str());
    return 127;
}
