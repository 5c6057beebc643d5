#pragma once

#include "core/Storage/FileStamp.hpp"

#include <cstdint>
#include <optional>

namespace qm {

// What a caller that keeps a data file's list in memory has of the file, for the store's
// loads "IfChanged": the file as it was when the caller read it, or the version of the
// list the caller itself gave the store to save. Neither: nothing the file can be held
// against (nothing read yet, or the list changed since).
struct SeenFile {
    std::optional<FileStamp> read;
    std::uint64_t saved = 0; // the store's number for a save; 0: none

    static SeenFile ofRead(const FileStamp& stamp) { return {stamp, 0}; }
    static SeenFile ofSave(std::uint64_t version) { return {std::nullopt, version}; }

    void reset() { *this = {}; }
    bool operator==(const SeenFile&) const = default;
};

} // namespace qm
