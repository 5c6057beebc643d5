#include "platform/x11/X11KeyboardMap.hpp"
#include "platform/x11/XcbReply.hpp"

#include <X11/keysym.h>
#include <algorithm>
#include <cstdlib>
#include <memory>

namespace qm::x11 {

KeyboardMap KeyboardMap::fetch(xcb_connection_t* xcb)
{
    KeyboardMap map;
    const xcb_setup_t* setup = xcb_get_setup(xcb);
    map.minKeycode_ = setup->min_keycode;
    const int count = setup->max_keycode - setup->min_keycode + 1;

    auto kbCookie = xcb_get_keyboard_mapping(xcb, setup->min_keycode, static_cast<std::uint8_t>(count));
    auto modCookie = xcb_get_modifier_mapping(xcb);
    std::unique_ptr<xcb_get_keyboard_mapping_reply_t, FreeDeleter> kb(
        xcb_get_keyboard_mapping_reply(xcb, kbCookie, nullptr));
    std::unique_ptr<xcb_get_modifier_mapping_reply_t, FreeDeleter> mods(
        xcb_get_modifier_mapping_reply(xcb, modCookie, nullptr));
    if (kb) {
        map.perKeycode_ = kb->keysyms_per_keycode;
        const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(kb.get());
        map.keysyms_.assign(syms, syms + xcb_get_keyboard_mapping_keysyms_length(kb.get()));
    }
    if (mods) {
        const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(mods.get());
        const std::vector<xcb_keycode_t> modifierKeycodes(codes,
                                                          codes + xcb_get_modifier_mapping_keycodes_length(mods.get()));
        map.numLockMask_ = map.maskOfKeysym(modifierKeycodes, mods->keycodes_per_modifier, XK_Num_Lock);
        map.scrollLockMask_ = map.maskOfKeysym(modifierKeycodes, mods->keycodes_per_modifier, XK_Scroll_Lock);
    }
    return map;
}

std::uint32_t KeyboardMap::keysymAt(xcb_keycode_t keycode, int column) const
{
    if (keycode < minKeycode_ || column < 0 || column >= perKeycode_) {
        return 0;
    }
    const std::size_t index = static_cast<std::size_t>(keycode - minKeycode_) * perKeycode_ + column;
    return index < keysyms_.size() ? keysyms_[index] : 0;
}

std::optional<xcb_keycode_t> KeyboardMap::keycodeFor(std::uint32_t keysym) const
{
    if (perKeycode_ == 0 || keysym == 0) {
        return std::nullopt;
    }
    const int keys = static_cast<int>(keysyms_.size()) / perKeycode_;
    for (int column = 0; column < perKeycode_; ++column) {
        for (int k = 0; k < keys; ++k) {
            if (keysyms_[static_cast<std::size_t>(k) * perKeycode_ + column] == keysym) {
                return static_cast<xcb_keycode_t>(minKeycode_ + k);
            }
        }
    }
    return std::nullopt;
}

std::uint16_t KeyboardMap::maskOfKeysym(const std::vector<xcb_keycode_t>& modifierKeycodes, int perModifier,
                                        std::uint32_t keysym) const
{
    for (int modifier = 0; modifier < 8; ++modifier) {
        for (int i = 0; i < perModifier; ++i) {
            const std::size_t at = static_cast<std::size_t>(modifier) * perModifier + i;
            if (at >= modifierKeycodes.size() || modifierKeycodes[at] == 0) {
                continue;
            }
            for (int column = 0; column < perKeycode_; ++column) {
                if (keysymAt(modifierKeycodes[at], column) == keysym) {
                    return static_cast<std::uint16_t>(1u << modifier);
                }
            }
        }
    }
    return 0;
}

std::vector<std::uint16_t> KeyboardMap::lockVariants() const
{
    std::vector<std::uint16_t> locks{XCB_MOD_MASK_LOCK};
    for (std::uint16_t m : {numLockMask_, scrollLockMask_}) {
        if (m != 0 && std::find(locks.begin(), locks.end(), m) == locks.end()) {
            locks.push_back(m);
        }
    }
    std::vector<std::uint16_t> variants;
    for (unsigned subset = 0; subset < (1u << locks.size()); ++subset) {
        std::uint16_t mask = 0;
        for (std::size_t i = 0; i < locks.size(); ++i) {
            if (subset & (1u << i)) {
                mask |= locks[i];
            }
        }
        variants.push_back(mask);
    }
    return variants;
}

} // namespace qm::x11
