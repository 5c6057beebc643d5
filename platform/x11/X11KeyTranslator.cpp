#include "platform/x11/X11KeyTranslator.hpp"

#include <xkbcommon/xkbcommon-compose.h>
#include <xkbcommon/xkbcommon-keysyms.h>
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

namespace qm::x11 {

namespace {

constexpr std::uint16_t shiftState = 0x01;
constexpr std::uint16_t controlState = 0x04;
constexpr std::uint16_t mod1State = 0x08; // Alt
constexpr std::uint16_t mod4State = 0x40; // Super
constexpr const char* coreModNames[8] = {
    XKB_MOD_NAME_SHIFT, XKB_MOD_NAME_CAPS, XKB_MOD_NAME_CTRL, "Mod1", "Mod2", "Mod3", "Mod4", "Mod5"};

TapKey keyOf(xkb_keysym_t sym)
{
    switch (sym) {
    case XKB_KEY_BackSpace:
        return TapKey::backspace;
    case XKB_KEY_Escape:
        return TapKey::escape;
    case XKB_KEY_Left:
    case XKB_KEY_KP_Left:
        return TapKey::left;
    case XKB_KEY_Right:
    case XKB_KEY_KP_Right:
        return TapKey::right;
    case XKB_KEY_Up:
    case XKB_KEY_KP_Up:
        return TapKey::up;
    case XKB_KEY_Down:
    case XKB_KEY_KP_Down:
        return TapKey::down;
    case XKB_KEY_Home:
    case XKB_KEY_KP_Home:
        return TapKey::home;
    case XKB_KEY_End:
    case XKB_KEY_KP_End:
        return TapKey::end;
    case XKB_KEY_Prior:
    case XKB_KEY_KP_Prior:
        return TapKey::pageUp;
    case XKB_KEY_Next:
    case XKB_KEY_KP_Next:
        return TapKey::pageDown;
    case XKB_KEY_Delete:
    case XKB_KEY_KP_Delete:
        return TapKey::forwardDelete;
    default:
        return TapKey::other;
    }
}

// UTF-8 to UTF-16 into the event's fixed buffer; a malformed byte ends the text.
int toUtf16(const char* utf8, int length, std::array<char16_t, TapKeyEvent::maxTextUnits>& out)
{
    int units = 0;
    int i = 0;
    while (i < length) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        int extra = 0;
        char32_t cp = 0;
        if (lead < 0x80) {
            cp = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            cp = lead & 0x1F;
            extra = 1;
        } else if ((lead & 0xF0) == 0xE0) {
            cp = lead & 0x0F;
            extra = 2;
        } else if ((lead & 0xF8) == 0xF0) {
            cp = lead & 0x07;
            extra = 3;
        } else {
            break;
        }
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            if (i + k >= length || (static_cast<unsigned char>(utf8[i + k]) & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        }
        if (!ok) {
            break;
        }
        const int needed = cp >= 0x10000 ? 2 : 1;
        if (units + needed > TapKeyEvent::maxTextUnits) {
            break;
        }
        if (needed == 2) {
            out[units++] = static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
            out[units++] = static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            out[units++] = static_cast<char16_t>(cp);
        }
        i += extra + 1;
    }
    return units;
}

} // namespace

void KeyTranslator::Deleter::operator()(xkb_context* p) const { xkb_context_unref(p); }
void KeyTranslator::Deleter::operator()(xkb_keymap* p) const { xkb_keymap_unref(p); }
void KeyTranslator::Deleter::operator()(xkb_state* p) const { xkb_state_unref(p); }
void KeyTranslator::Deleter::operator()(xkb_compose_table* p) const { xkb_compose_table_unref(p); }
void KeyTranslator::Deleter::operator()(xkb_compose_state* p) const { xkb_compose_state_unref(p); }

KeyTranslator::KeyTranslator() : context_(xkb_context_new(XKB_CONTEXT_NO_FLAGS)) { }

KeyTranslator::~KeyTranslator() = default;

bool KeyTranslator::loadFromServer(xcb_connection_t* xcb)
{
    if (!context_ || !xcb) {
        return false;
    }
    if (!extensionReady_) {
        extensionReady_ =
            xkb_x11_setup_xkb_extension(xcb, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
                                        XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, nullptr, nullptr)
            == 1;
        if (!extensionReady_) {
            return false;
        }
    }
    const std::int32_t device = xkb_x11_get_core_keyboard_device_id(xcb);
    if (device < 0) {
        return false;
    }
    xkb_keymap* keymap = xkb_x11_keymap_new_from_device(context_.get(), xcb, device, XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (!keymap) {
        return false;
    }
    adopt(keymap);
    return true;
}

bool KeyTranslator::loadFromNames(const QString& layout, const QString& variant)
{
    if (!context_) {
        return false;
    }
    const QByteArray layoutBytes = layout.toUtf8();
    const QByteArray variantBytes = variant.toUtf8();
    xkb_rule_names names{};
    names.rules = "evdev";
    names.model = "pc105";
    names.layout = layoutBytes.constData();
    names.variant = variantBytes.isEmpty() ? nullptr : variantBytes.constData();
    xkb_keymap* keymap = xkb_keymap_new_from_names(context_.get(), &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (!keymap) {
        return false;
    }
    adopt(keymap);
    return true;
}

void KeyTranslator::adopt(xkb_keymap* keymap)
{
    keymap_.reset(keymap);
    state_.reset(xkb_state_new(keymap));
    for (int bit = 0; bit < 8; ++bit) {
        modIndex_[bit] = xkb_keymap_mod_get_index(keymap, coreModNames[bit]);
    }
    if (compose_) {
        xkb_compose_state_reset(compose_.get());
    }
}

void KeyTranslator::setComposeLocale(const QByteArray& locale)
{
    compose_.reset();
    composeTable_.reset();
    if (!context_ || locale.isEmpty()) {
        return;
    }
    composeTable_.reset(
        xkb_compose_table_new_from_locale(context_.get(), locale.constData(), XKB_COMPOSE_COMPILE_NO_FLAGS));
    if (composeTable_) {
        compose_.reset(xkb_compose_state_new(composeTable_.get(), XKB_COMPOSE_STATE_NO_FLAGS));
    }
}

std::uint32_t KeyTranslator::xkbModsOf(std::uint16_t coreMods) const
{
    std::uint32_t mask = 0;
    for (int bit = 0; bit < 8; ++bit) {
        if ((coreMods & (1u << bit)) && modIndex_[bit] != XKB_MOD_INVALID) {
            mask |= 1u << modIndex_[bit];
        }
    }
    return mask;
}

TapModifiers KeyTranslator::modifiersOf(std::uint16_t state)
{
    return TapModifiers{(state & shiftState) != 0, (state & controlState) != 0, (state & mod1State) != 0,
                        (state & mod4State) != 0};
}

int KeyTranslator::composedText(std::uint32_t keysym, char* utf8, int size, bool& swallowed)
{
    swallowed = false;
    if (!compose_ || xkb_compose_state_feed(compose_.get(), keysym) != XKB_COMPOSE_FEED_ACCEPTED) {
        return -1;
    }
    switch (xkb_compose_state_get_status(compose_.get())) {
    case XKB_COMPOSE_COMPOSING:
        swallowed = true;
        return 0;
    case XKB_COMPOSE_COMPOSED: {
        const int length = xkb_compose_state_get_utf8(compose_.get(), utf8, static_cast<std::size_t>(size));
        xkb_compose_state_reset(compose_.get());
        swallowed = true;
        return length < size ? length : 0;
    }
    case XKB_COMPOSE_CANCELLED:
        xkb_compose_state_reset(compose_.get());
        swallowed = true;
        return 0;
    case XKB_COMPOSE_NOTHING:
        return -1;
    }
    return -1;
}

void KeyTranslator::translate(bool pressed, std::uint8_t keycode, std::uint16_t state, std::uint32_t time,
                              TapKeyEvent& out)
{
    out.pressed = pressed;
    out.nativeKeyCode = keycode;
    out.time = time;
    out.modifiers = modifiersOf(state);
    out.key = TapKey::other;
    out.textLength = 0;
    if (!state_) {
        return;
    }
    const std::uint32_t group = (state >> 13) & 0x3;
    xkb_state_update_mask(state_.get(), xkbModsOf(state & 0xFF), 0, 0, 0, 0, group);
    const xkb_keysym_t sym = xkb_state_key_get_one_sym(state_.get(), keycode);
    out.key = keyOf(sym);
    if (!pressed || out.key != TapKey::other) {
        return;
    }
    char utf8[4 * TapKeyEvent::maxTextUnits + 1];
    bool swallowed = false;
    int length = composedText(sym, utf8, static_cast<int>(sizeof utf8), swallowed);
    if (length < 0) {
        length = xkb_state_key_get_utf8(state_.get(), keycode, utf8, sizeof utf8);
    }
    if (length <= 0 || length >= static_cast<int>(sizeof utf8)) {
        return;
    }
    out.textLength = toUtf16(utf8, length, out.textUnits);
}

} // namespace qm::x11
