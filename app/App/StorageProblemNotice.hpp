#pragma once

#include "core/Storage/StorageProblem.hpp"

#include <QString>

namespace qm {

class LocalizationManager;

// The toast's words, in the UI language, for a file that could not be used as it was
// found: for every file set aside the same words, naming it and its copy.
QString storageProblemNotice(const LocalizationManager& localization, const StorageProblem& problem);

} // namespace qm
