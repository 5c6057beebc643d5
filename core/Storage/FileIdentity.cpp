/*
 * Takes a file's identity from its open descriptor and compares a noted identity with the one a
 * file has now. Device and inode decide first; birth time and generation then tell the file from a
 * later one given the same inode number. The answer is none when a noted mark has nothing to be
 * compared with.
 */
#include "core/Storage/FileIdentity.hpp"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace qm {
namespace {

std::int64_t nanoseconds(const struct statx_timestamp& time)
{
    return time.tv_sec * std::int64_t{1'000'000'000} + time.tv_nsec;
}

// Whether a noted mark is the one the file has now; none when the file shows none.
template <typename Mark> std::optional<bool> sameMark(const std::optional<Mark>& noted, const std::optional<Mark>& now)
{
    // A mark that was never noted proves nothing against the file, so it counts as agreeing.
    if (!noted)
        return true;
    if (!now)
        return std::nullopt;
    return *noted == *now;
}

} // namespace

std::optional<bool> FileIdentity::isSameFile(const FileIdentity& now) const
{
    if (!isSameInode(now))
        return false;
    const std::optional<bool> sameBirth = sameMark(born, now.born);
    const std::optional<bool> sameGeneration = sameMark(generation, now.generation);
    // One differing mark settles the matter even when the other is absent, so this comes before
    // the test for none: birth time gone but generation 5 against 6 is false.
    if ((sameBirth && !*sameBirth) || (sameGeneration && !*sameGeneration))
        return false;
    if (!sameBirth || !sameGeneration)
        return std::nullopt;
    return true;
}

std::optional<FileIdentity> FileIdentity::of(int file)
{
    struct statx info { };
    if (::statx(file, "", AT_EMPTY_PATH, STATX_BASIC_STATS | STATX_BTIME, &info) != 0)
        return std::nullopt;
    FileIdentity identity{
        .device = static_cast<std::uint64_t>(makedev(info.stx_dev_major, info.stx_dev_minor)),
        .inode = info.stx_ino,
        .born = std::nullopt,
        .generation = std::nullopt,
    };
    // statx can succeed without a birth time; the mask says whether the field was filled.
    if ((info.stx_mask & STATX_BTIME) != 0)
        identity.born = nanoseconds(info.stx_btime);
    // Zero where a file system answers without keeping one.
    unsigned int generation = 0;
    if (::ioctl(file, FS_IOC_GETVERSION, &generation) == 0 && generation != 0)
        identity.generation = generation;
    return identity;
}

} // namespace qm
