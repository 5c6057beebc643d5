#pragma once

#include "core/Storage/StorageProblem.hpp"

#include <QString>

namespace qm {

class LocalizationManager;

// The toast's words for a file that could not be used as it was found: for every file set
// aside the same words, naming it and its copy; otherwise the problem's own description.
QString storageProblemNotice(const LocalizationManager& localization, const StorageProblem& problem);

} // namespace qm
