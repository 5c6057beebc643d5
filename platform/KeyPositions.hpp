#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace qm {

// Where the stored key codes (macOS virtual key codes, which name positions on a
// US keyboard) sit on Linux: the X keysym a US layout puts at that position
// unshifted, and the Qt key a US layout reports there.
namespace KeyPositions {

struct Row {
    std::uint32_t keyCode; // the stored key code
    std::uint32_t keysym;  // X keysym at that position, unshifted, US layout
    int qtKey;             // Qt::Key there, unshifted
    int shiftedQtKey;      // Qt::Key with Shift held (0 when the same or none)
};

// Every position the program can grab, one row per key code.
std::span<const Row> table();

std::optional<std::uint32_t> keysymForKeyCode(std::uint32_t keyCode);
// Accepts the unshifted keysym of a position (and upper-case letters, and the
// keypad's NumLock-off keysyms).
std::optional<std::uint32_t> keyCodeForKeysym(std::uint32_t keysym);
// Qt reports the shifted symbol for Shift+digit and Shift+punctuation; both map back
// to the position. `keypad` tells a keypad digit from the main row.
std::optional<std::uint32_t> keyCodeForQtKey(int qtKey, bool keypad = false);

} // namespace KeyPositions
} // namespace qm
