#pragma once

#include <cstdint>

#include <sys/stat.h>

namespace qm {

// Which file a name held, and as it was then: another file, or this one changed in any way
// (a write, a truncation, a rename over it), gives another stamp.
struct FileStamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modified = 0; // nanoseconds since the epoch
    std::int64_t changed = 0;  // of the inode, nanoseconds since the epoch

    static FileStamp of(const struct stat& info)
    {
        const auto nanoseconds = [](const struct timespec& time) {
            return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
        };
        return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
                static_cast<std::int64_t>(info.st_size), nanoseconds(info.st_mtim), nanoseconds(info.st_ctim)};
    }
    bool operator==(const FileStamp&) const = default;
};

} // namespace qm
