#include "platform/posix/InstanceLock.hpp"

#include <cstdio>
#include <string>
#include <unistd.h>

// The program a user starts. It links nothing heavy, so a second start of the session
// finds the lock held, asks the running Quillmoor to show itself and ends at once; a
// first one keeps the lock and becomes the tray application (quillmoor-app beside it),
// which takes the lock over.
int main(int, char* argv[])
{
    qm::InstanceLock lock = qm::InstanceLock::claim();
    if (lock.role() == qm::InstanceLock::Role::secondary) {
        if (!lock.askHolderToShow(2000))
            std::fprintf(stderr, "Quillmoor is already running but did not answer.\n");
        return 0;
    }
    // A lock not handed on closes at exec, and the program claims it itself.
    if (lock.role() == qm::InstanceLock::Role::primary)
        (void)lock.handOverAcrossExec();

    std::string self(4096, '\0');
    const ssize_t length = ::readlink("/proc/self/exe", self.data(), self.size() - 1);
    if (length <= 0) {
        std::perror("quillmoor: cannot find its own program file");
        return 127;
    }
    self.resize(static_cast<std::size_t>(length));
    const std::string program = self.substr(0, self.rfind('/') + 1) + "quillmoor-app";
    ::execv(program.c_str(), argv);
    std::perror(("quillmoor: cannot start " + program).c_str());
    return 127;
}
