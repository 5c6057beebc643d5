#pragma once

#include "platform/UserRuntimeFolder.hpp"

#include <QString>
#include <variant>

namespace qm::RecordingTempFolder {

// The private folder of raw recordings ("recordings" in the per-user runtime folder,
// 0700, checked without following links), or why there is none.
std::variant<QString, RuntimeFolderError> ensure();
// A new raw file name there: "raw-<UUID>.mp4".
std::variant<QString, RuntimeFolderError> newRawPath();
// Removes every file and link in the folder; never follows a link, never descends.
void purge();

} // namespace qm::RecordingTempFolder
