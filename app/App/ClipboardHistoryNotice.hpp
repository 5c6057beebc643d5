#pragma once

#include "core/Storage/ClipboardDB.hpp"
#include "core/Storage/StorageProblem.hpp"

#include <optional>

namespace qm {

class LocalizationManager;

// What the user is told, once the tray is up, about how the clipboard history opened:
// nothing when it simply opened. It names files, never folders; the log has the full
// paths and the reasons.
std::optional<StorageProblem> clipboardHistoryNotice(const ClipboardDBResult<ClipboardDB::Opening>& opened);

} // namespace qm
