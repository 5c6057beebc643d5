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

std::optional<std::string> ensure(const std::string& path)
{
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return path + " could not be created: " + std::strerror(errno);
    struct stat info { };
    if (::lstat(path.c_str(), &info) != 0)
        return path + " cannot be read: " + std::strerror(errno);
    if (!S_ISDIR(info.st_mode))
        return path + " is not a folder";
    if (info.st_uid != ::getuid())
        return path + " belongs to another user";
    if ((info.st_mode & 077) != 0)
        return path + " is open to other users";
    return std::nullopt;
}

} // namespace qm::PrivateFolder
