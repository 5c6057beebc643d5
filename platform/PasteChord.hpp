#pragma once

#include "platform/Clipboard.hpp"

#include <QStringView>
#include <cstdint>

namespace qm {

// The keys that paste in a window and the selection they paste from. Applications take
// Ctrl+V from CLIPBOARD. A terminal emulator hands Ctrl+V to the program inside it (quoted
// insert in bash and in the terminal's own line editing) and pastes with a chord of its
// own: Ctrl+Shift+V from CLIPBOARD in most, Shift+Insert from PRIMARY in xterm and urxvt,
// which have no clipboard chord as installed.
struct PasteChord {
    enum class Keys : std::uint8_t {
        controlV,
        controlShiftV,
        shiftInsert,
    };
    Keys keys = Keys::controlV;
    ClipboardSelection selection = ClipboardSelection::clipboard;
    bool operator==(const PasteChord&) const = default;

    // The chord a window with this WM_CLASS takes as its program is installed: the known
    // terminal emulators by class, else by instance (xterm -class keeps the instance),
    // without regard to case; Ctrl+V for every other window.
    static PasteChord forWindowClass(QStringView instance, QStringView windowClass);
};

} // namespace qm
