/*
 * Works out from the environment where the folder belongs, and separately makes and checks a
 * folder; runtimeBase only builds a string, ensure touches the disk.
 */
#include "platform/posix/PrivateFolder.hpp"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace qm::PrivateFolder {

std::string runtimeBase()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/')
        return std::string(runtime) + "/quillmoor";
    const char* tmp = std::getenv("TMPDIR");
    return std::string(tmp && tmp[0] == '/' ? tmp : "/tmp") + "/quillmoor-" + std::to_string(::getuid());
}

std::optional<InstanceProblem> ensure(const std::string& path)
{
    using Kind = InstanceProblem::Kind;
    // A path that already exists is no failure here: it has to pass the same checks as a new one.
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return InstanceProblem{Kind::unusable, path, errno};
    struct stat info { };
    // lstat does not follow a link, so a link to a folder ends as notAFolder.
    if (::lstat(path.c_str(), &info) != 0)
        return InstanceProblem{Kind::unusable, path, errno};
    if (!S_ISDIR(info.st_mode))
        return InstanceProblem{Kind::notAFolder, path};
    if (info.st_uid != ::getuid())
        return InstanceProblem{Kind::otherOwner, path};
    // Mode 0750 leaves 050 under this mask and is refused; 0700 leaves 0.
    if ((info.st_mode & 077) != 0)
        return InstanceProblem{Kind::openToOthers, path};
    return std::nullopt;
}

} // namespace qm::PrivateFolder
