#pragma once

#include <QString>
#include <cstdint>
#include <variant>

namespace qm {

// Another identifier of the program already holds the same key code and modifiers.
struct HotkeyConflict {
    QString existingID;
    QString shortcut; // display text of the refused shortcut
    bool operator==(const HotkeyConflict&) const = default;
};

// The desktop refused the registration (0 when it gave no status of its own).
struct HotkeyRegistrationFailed {
    std::int32_t status = 0;
    bool operator==(const HotkeyRegistrationFailed&) const = default;
};

// A shortcut display text did not parse.
struct HotkeyInvalidShortcut {
    bool operator==(const HotkeyInvalidShortcut&) const = default;
};

// Failures of hot-key registration. They carry no message: callers that show one
// compose it themselves.
using HotkeyRegistrationError = std::variant<HotkeyConflict, HotkeyRegistrationFailed, HotkeyInvalidShortcut>;

} // namespace qm
