#pragma once

#include "support/SanitizerBuild.hpp"

namespace qm::test {

// How long a test waits for what must come: a loaded machine, or the sanitizer build, only
// makes it come later, so this decides no outcome. Waits for what must not come, and
// times the program keeps itself, are never this.
inline constexpr int patienceMs = 20'000 * sanitizerSlowdown;

} // namespace qm::test
