#pragma once

#include "platform/posix/InstanceProblem.hpp"

#include <QString>

namespace qm {

class LocalizationManager;

namespace InstanceProblemText {

// The line a start that cannot bring up the running Quillmoor ends with, in the UI
// language: why, naming the file or folder, and the system's error as the system words it.
QString unreachable(const InstanceProblem& problem, const LocalizationManager& texts);

} // namespace InstanceProblemText

} // namespace qm
