/*
 * Types paste chords and backspaces into whatever holds the input focus, as synthetic key events.
 * focusedPasteChord() tells from the focused window's class which chord suits it; postPaste() and
 * postBackspaces() turn their request into keysyms for postChord(). That one maps them to
 * keycodes, has heldModifiers() report what the user is pressing, and sends the resulting sequence
 * in order.
 */
#include "platform/x11/X11EventPoster.hpp"
#include "platform/x11/XcbReply.hpp"

#include "platform/x11/X11KeyboardMap.hpp"

#include <X11/keysym.h>
#include <cstdlib>
#include <memory>
#include <xcb/xtest.h>

namespace qm {

namespace {

// Lock keys toggle on a press: pressing one "again" would change the user's lock state.
bool isLockKey(std::uint32_t keysym)
{
    return keysym == XK_Caps_Lock || keysym == XK_Shift_Lock || keysym == XK_Num_Lock || keysym == XK_Scroll_Lock;
}

} // namespace

X11EventPoster::X11EventPoster(QObject* parent) : EventPoster(parent), connection_(x11::qtConnection())
{
    if (connection_) {
        // This reply belongs to xcb's own cache and must not be freed, unlike the replies held in
        // smart pointers below.
        const xcb_query_extension_reply_t* xtest = xcb_get_extension_data(connection_->xcb, &xcb_test_id);
        hasXTest_ = xtest && xtest->present;
    }
}

bool X11EventPoster::isAvailable() const { return connection_ && hasXTest_; }

PasteChord X11EventPoster::focusedPasteChord() const
{
    if (!connection_) {
        return {};
    }
    xcb_connection_t* xcb = connection_->xcb;
    Reply<xcb_get_input_focus_reply_t> focus(xcb_get_input_focus_reply(xcb, xcb_get_input_focus(xcb), nullptr));
    // None (0) and PointerRoot (1) name no window.
    constexpr xcb_window_t none = XCB_WINDOW_NONE;
    // A failed reply counts as no window too, so the loop is skipped and the default chord
    // returned.
    xcb_window_t window = focus && focus->focus > XCB_INPUT_FOCUS_POINTER_ROOT ? focus->focus : none;
    // The focus may sit on a child of the top-level window that carries WM_CLASS.
    while (window != none && window != connection_->root) {
        const auto [instance, windowClass] = x11::wmClass(xcb, window);
        if (!instance.isEmpty() || !windowClass.isEmpty()) {
            return PasteChord::forWindowClass(instance, windowClass);
        }
        Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(xcb, xcb_query_tree(xcb, window), nullptr));
        // Climbs one level per pass. A window destroyed meanwhile gives no reply, which ends the
        // climb.
        window = tree ? tree->parent : none;
    }
    return {};
}

bool X11EventPoster::postPaste(PasteChord chord)
{
    switch (chord.keys) {
    case PasteChord::Keys::controlV:
        break;
    case PasteChord::Keys::controlShiftV:
        return postChord({XK_Control_L, XK_Shift_L, XK_v}, 1);
    case PasteChord::Keys::shiftInsert:
        return postChord({XK_Shift_L, XK_Insert}, 1);
    }
    return postChord({XK_Control_L, XK_v}, 1);
}

// A count of zero or less reports false and sends nothing.
bool X11EventPoster::postBackspaces(int count) { return count > 0 && postChord({XK_BackSpace}, count); }

std::vector<std::uint32_t> X11EventPoster::heldModifiers() const
{
    // Needs a connection; postChord() checks isAvailable() before it calls here.
    xcb_connection_t* xcb = connection_->xcb;
    auto keymapCookie = xcb_query_keymap(xcb);
    // Both requests go out before either reply is awaited, which saves a round trip.
    auto modifiersCookie = xcb_get_modifier_mapping(xcb);
    std::unique_ptr<xcb_query_keymap_reply_t, FreeDeleter> keymap(xcb_query_keymap_reply(xcb, keymapCookie, nullptr));
    std::unique_ptr<xcb_get_modifier_mapping_reply_t, FreeDeleter> modifiers(
        xcb_get_modifier_mapping_reply(xcb, modifiersCookie, nullptr));
    std::vector<std::uint32_t> held;
    if (!keymap || !modifiers) {
        return held;
    }
    const x11::KeyboardMap map = x11::KeyboardMap::fetch(xcb);
    const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(modifiers.get());
    const int total = xcb_get_modifier_mapping_keycodes_length(modifiers.get());
    for (int i = 0; i < total; ++i) {
        const xcb_keycode_t code = codes[i];
        // Unused slots of the modifier table hold 0. The keymap has one bit per keycode: 50 is bit
        // 2 of byte 6.
        const bool down = code != 0 && (keymap->keys[code / 8] & (1u << (code % 8))) != 0;
        // A key may be listed under several modifiers, but is to be let go only once.
        if (down && !isLockKey(map.keysymAt(code)) && std::find(held.begin(), held.end(), code) == held.end()) {
            held.push_back(code);
        }
    }
    return held;
}

bool X11EventPoster::postChord(const std::vector<std::uint32_t>& keysyms, int repeat)
{
    if (!isAvailable()) {
        return false;
    }
    xcb_connection_t* xcb = connection_->xcb;
    const x11::KeyboardMap map = x11::KeyboardMap::fetch(xcb);
    std::vector<std::uint32_t> chord;
    for (std::uint32_t keysym : keysyms) {
        const auto code = map.keycodeFor(keysym);
        if (!code) {
            // Every keysym is mapped before the first key is sent, so a missing one leaves no
            // half-pressed chord behind.
            return false; // the layout has no such key
        }
        chord.push_back(*code);
    }
    for (const PostedKey& key : chordSequence(heldModifiers(), chord, repeat)) {
        // Recorded ahead of the request, so the record is there before the server can act on the
        // key.
        postedKeys().record(key);
        xcb_test_fake_input(xcb, key.press ? XCB_KEY_PRESS : XCB_KEY_RELEASE, static_cast<std::uint8_t>(key.keycode),
                            XCB_CURRENT_TIME, connection_->root, 0, 0, 0);
    }
    // Delivered before anything this program does next (a clipboard write, a panel).
    x11::sync(xcb);
    // Says that the keys were sent, not that an application took them.
    return true;
}

} // namespace qm
