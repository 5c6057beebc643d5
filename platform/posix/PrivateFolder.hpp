#pragma once

#include "platform/posix/InstanceProblem.hpp"

#include <optional>
#include <string>

namespace qm::PrivateFolder {

// The user's private folder for files that live no longer than the session:
// `$XDG_RUNTIME_DIR/quillmoor`, else `$TMPDIR/quillmoor-<uid>` (TMPDIR unset: /tmp).
std::string runtimeBase();

// Creates `path` 0700 when missing; then it must be a folder (not a link) owned by us
// with no access for group or others. Why not, or nothing.
std::optional<InstanceProblem> ensure(const std::string& path);

} // namespace qm::PrivateFolder
