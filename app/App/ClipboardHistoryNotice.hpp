#pragma once

#include "core/Storage/ClipboardDB.hpp"

#include <QString>
#include <optional>

namespace qm {

class LocalizationManager;

// What the user is told, once the tray is up, about how the clipboard history opened:
// nothing when it simply opened. Short enough for the toast to show whole, so it names
// files, never folders; the log has the full paths and the reasons.
std::optional<QString> clipboardHistoryNotice(const ClipboardDBResult<ClipboardDB::Opening>& opened,
                                              const LocalizationManager& texts);

} // namespace qm
