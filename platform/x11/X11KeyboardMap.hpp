#pragma once

#include <cstdint>
#include <optional>
#include <vector>
#include <xcb/xcb.h>

namespace qm::x11 {

// The server's current keyboard mapping (keysyms per key code) and the modifier bits
// that NumLock and ScrollLock sit on, fetched fresh so that a layout change is seen.
class KeyboardMap {
public:
    static KeyboardMap fetch(xcb_connection_t* xcb);

    // The lowest key code producing the keysym, unshifted positions first.
    std::optional<xcb_keycode_t> keycodeFor(std::uint32_t keysym) const;
    // The keysym of the key at the given column (0 = unshifted); 0 when none.
    std::uint32_t keysymAt(xcb_keycode_t keycode, int column = 0) const;

    std::uint16_t numLockMask() const { return numLockMask_; }
    std::uint16_t scrollLockMask() const { return scrollLockMask_; }
    // Every combination of CapsLock, NumLock and ScrollLock, the empty one first.
    std::vector<std::uint16_t> lockVariants() const;

private:
    std::uint16_t maskOfKeysym(const std::vector<xcb_keycode_t>& modifierKeycodes, int perModifier,
                               std::uint32_t keysym) const;

    xcb_keycode_t minKeycode_ = 0;
    int perKeycode_ = 0;
    std::vector<std::uint32_t> keysyms_;
    std::uint16_t numLockMask_ = 0;
    std::uint16_t scrollLockMask_ = 0;
};

} // namespace qm::x11
