/*
 * Puts a problem into words for a person, or into one line of text that another process can read
 * back. toText and fromText share that format, so a change to one needs the same change in the
 * other.
 */
#include "platform/posix/InstanceProblem.hpp"

#include <charconv>
#include <cstdlib>
#include <cstring>

namespace qm {

std::string InstanceProblem::describe() const
{
    switch (kind) {
    case Kind::unusable:
        return path + " cannot be used: " + std::strerror(error);
    case Kind::notAFolder:
        return path + " is not a folder";
    case Kind::otherOwner:
        return path + " belongs to another user";
    case Kind::openToOthers:
        return path + " is open to other users";
    case Kind::otherRuntimeFolder:
        return "it listens in another runtime folder than " + path;
    case Kind::noAnswer:
        return "it does not answer at " + path;
    }
    return path;
}

std::string InstanceProblem::toText() const
{
    return std::to_string(static_cast<int>(kind)) + ' ' + std::to_string(error) + ' ' + path;
}

std::optional<InstanceProblem> InstanceProblem::fromText(std::string_view text)
{
    // "<kind> <error> <path>": the path is the rest, whatever it holds.
    int kind = -1;
    int error = 0;
    const char* const end = text.data() + text.size();
    // For "2 0 /run/x" the first read stops at the space after 2 and the second after 0, giving
    // otherOwner, error 0 and "/run/x". The range check lets only real enumerators reach the cast,
    // so noAnswer has to stay the last one.
    auto read = std::from_chars(text.data(), end, kind);
    if (read.ec != std::errc() || read.ptr == end || *read.ptr != ' ' || kind < 0
        || kind > static_cast<int>(Kind::noAnswer))
        return std::nullopt;
    read = std::from_chars(read.ptr + 1, end, error);
    if (read.ec != std::errc() || read.ptr == end || *read.ptr != ' ')
        return std::nullopt;
    return InstanceProblem{static_cast<Kind>(kind), std::string(read.ptr + 1, end), error};
}

std::optional<InstanceProblem> InstanceProblem::takeFromEnvironment()
{
    const char* handed = std::getenv(handoverVariable);
    // Parsed before the variable is removed, as getenv's pointer may not outlive that; the result
    // holds its own copy of the path.
    std::optional<InstanceProblem> problem = handed ? fromText(handed) : std::nullopt;
    ::unsetenv(handoverVariable);
    return problem;
}

} // namespace qm
