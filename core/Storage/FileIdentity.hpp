#pragma once

#include <cstdint>
#include <optional>

namespace qm {

// Which file an open descriptor holds: its device and inode, and what no later file on a
// reused inode shares, its birth time and its inode's generation, whichever the file system
// keeps (ext4 made with 128-byte inodes keeps no birth times but numbers generations). The
// change time would not do: writing or linking the file changes it, and a file made on the
// freed inode can share its whole second.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    // Nanoseconds since the epoch when the file was made, where the file system keeps it.
    std::optional<std::int64_t> born;
    // The inode's generation, which a file system that has one changes when it gives the
    // inode number to another file.
    std::optional<std::uint32_t> generation;

    bool operator==(const FileIdentity&) const = default;

    bool isSameInode(const FileIdentity& other) const { return device == other.device && inode == other.inode; }
    // Whether it tells this file from a later one on the same inode.
    bool isDistinct() const { return born || generation; }
    // Whether `now`, a file as it is, is this very file; none when that cannot be told (it
    // shows no mark this one has).
    std::optional<bool> isSameFile(const FileIdentity& now) const;

    // The identity of the file open as `file`; none when the system does not say.
    static std::optional<FileIdentity> of(int file);
};

} // namespace qm
