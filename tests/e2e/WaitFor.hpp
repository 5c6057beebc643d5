#pragma once

#include "support/WaitUntil.hpp"

#include <functional>

namespace qm::e2e {

// Runs the event loop until `done` holds; false on time-out. One definition for every
// desktop helper, so that test files sharing a compilation batch may include several.
inline bool waitFor(const std::function<bool()>& done, int timeoutMs = test::patienceMs)
{
    return test::waitUntil(done, timeoutMs);
}

} // namespace qm::e2e
