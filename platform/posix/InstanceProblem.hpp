#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qm {

// Why a start cannot reach the running Quillmoor, or why the instance lock or its folder
// cannot be used: what went wrong, the file or folder it is about and the system's error,
// kept apart so that the program can say it in the user's language. No Qt: the launcher
// makes these before anything heavy is loaded.
struct InstanceProblem {
    enum class Kind : std::uint8_t {
        unusable,           // `path` could not be made, read, opened, locked or connected to
        notAFolder,         // `path` is there, but not as a folder
        otherOwner,         // the folder `path` belongs to another user
        openToOthers,       // the folder `path` is open to other users
        otherRuntimeFolder, // the running one holds the data's lock and listens elsewhere than in `path`
        noAnswer,           // nothing took the request at the socket `path` in time
    };

    Kind kind = Kind::noAnswer;
    std::string path;
    int error = 0; // errno, where the system gave one

    // In English, for a log, or where nothing can say it in the user's language.
    std::string describe() const;

    // The problem in one line of text and back, to hand it to a program started after.
    std::string toText() const;
    static std::optional<InstanceProblem> fromText(std::string_view text);
    // Handed from the launcher to the program it starts, which says it and ends.
    static constexpr const char* handoverVariable = "QUILLMOOR_INSTANCE_UNREACHABLE";
    // The problem in handoverVariable, which goes from the environment; none without one.
    static std::optional<InstanceProblem> takeFromEnvironment();

    bool operator==(const InstanceProblem&) const = default;
};

} // namespace qm
