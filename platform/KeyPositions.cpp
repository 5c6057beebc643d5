/*
 * Translates between stored key codes, X keysyms and Qt keys by searching one constant table of
 * key positions. Each lookup walks the table from the top and returns the first match, or nullopt
 * when there is none. A second small table adds the other keysyms that keypad keys send, and is
 * consulted only after the main one. Nothing here changes at run time, so the lookups need no
 * setup and no order of calls.
 */
#include "platform/KeyPositions.hpp"

#include <Qt>
#include <X11/keysym.h>
#include <algorithm>
#include <array>

namespace qm::KeyPositions {

namespace {

// Builds one table row. Letters leave out the last argument because Qt reports the same key for
// them with and without Shift; 0 then means there is no separate shifted key.
constexpr Row R(std::uint32_t code, std::uint32_t keysym, int qtKey, int shifted = 0)
{
    return Row{code, keysym, qtKey, shifted};
}

// clang-format off
constexpr auto rows = std::to_array<Row>({
    // Letters.
    R(0, XK_a, Qt::Key_A), R(1, XK_s, Qt::Key_S), R(2, XK_d, Qt::Key_D), R(3, XK_f, Qt::Key_F),
    R(4, XK_h, Qt::Key_H), R(5, XK_g, Qt::Key_G), R(6, XK_z, Qt::Key_Z), R(7, XK_x, Qt::Key_X),
    R(8, XK_c, Qt::Key_C), R(9, XK_v, Qt::Key_V), R(11, XK_b, Qt::Key_B), R(12, XK_q, Qt::Key_Q),
    R(13, XK_w, Qt::Key_W), R(14, XK_e, Qt::Key_E), R(15, XK_r, Qt::Key_R), R(16, XK_y, Qt::Key_Y),
    R(17, XK_t, Qt::Key_T), R(31, XK_o, Qt::Key_O), R(32, XK_u, Qt::Key_U), R(34, XK_i, Qt::Key_I),
    R(35, XK_p, Qt::Key_P), R(37, XK_l, Qt::Key_L), R(38, XK_j, Qt::Key_J), R(40, XK_k, Qt::Key_K),
    R(45, XK_n, Qt::Key_N), R(46, XK_m, Qt::Key_M),
    // Digits of the main row.
    R(18, XK_1, Qt::Key_1, Qt::Key_Exclam), R(19, XK_2, Qt::Key_2, Qt::Key_At),
    R(20, XK_3, Qt::Key_3, Qt::Key_NumberSign), R(21, XK_4, Qt::Key_4, Qt::Key_Dollar),
    R(23, XK_5, Qt::Key_5, Qt::Key_Percent), R(22, XK_6, Qt::Key_6, Qt::Key_AsciiCircum),
    R(26, XK_7, Qt::Key_7, Qt::Key_Ampersand), R(28, XK_8, Qt::Key_8, Qt::Key_Asterisk),
    R(25, XK_9, Qt::Key_9, Qt::Key_ParenLeft), R(29, XK_0, Qt::Key_0, Qt::Key_ParenRight),
    // Punctuation.
    R(24, XK_equal, Qt::Key_Equal, Qt::Key_Plus), R(27, XK_minus, Qt::Key_Minus, Qt::Key_Underscore),
    R(30, XK_bracketright, Qt::Key_BracketRight, Qt::Key_BraceRight),
    R(33, XK_bracketleft, Qt::Key_BracketLeft, Qt::Key_BraceLeft),
    R(39, XK_apostrophe, Qt::Key_Apostrophe, Qt::Key_QuoteDbl), R(41, XK_semicolon, Qt::Key_Semicolon, Qt::Key_Colon),
    R(42, XK_backslash, Qt::Key_Backslash, Qt::Key_Bar), R(43, XK_comma, Qt::Key_Comma, Qt::Key_Less),
    R(44, XK_slash, Qt::Key_Slash, Qt::Key_Question), R(47, XK_period, Qt::Key_Period, Qt::Key_Greater),
    R(50, XK_grave, Qt::Key_QuoteLeft, Qt::Key_AsciiTilde),
    // Named keys.
    R(36, XK_Return, Qt::Key_Return), R(48, XK_Tab, Qt::Key_Tab, Qt::Key_Backtab), R(49, XK_space, Qt::Key_Space),
    R(51, XK_BackSpace, Qt::Key_Backspace), R(53, XK_Escape, Qt::Key_Escape), R(76, XK_KP_Enter, Qt::Key_Enter),
    R(117, XK_Delete, Qt::Key_Delete), R(114, XK_Insert, Qt::Key_Insert), R(115, XK_Home, Qt::Key_Home),
    R(119, XK_End, Qt::Key_End), R(116, XK_Prior, Qt::Key_PageUp), R(121, XK_Next, Qt::Key_PageDown),
    R(123, XK_Left, Qt::Key_Left), R(124, XK_Right, Qt::Key_Right), R(125, XK_Down, Qt::Key_Down),
    R(126, XK_Up, Qt::Key_Up),
    // Function keys.
    R(122, XK_F1, Qt::Key_F1), R(120, XK_F2, Qt::Key_F2), R(99, XK_F3, Qt::Key_F3), R(118, XK_F4, Qt::Key_F4),
    R(96, XK_F5, Qt::Key_F5), R(97, XK_F6, Qt::Key_F6), R(98, XK_F7, Qt::Key_F7), R(100, XK_F8, Qt::Key_F8),
    R(101, XK_F9, Qt::Key_F9), R(109, XK_F10, Qt::Key_F10), R(103, XK_F11, Qt::Key_F11), R(111, XK_F12, Qt::Key_F12),
    R(105, XK_F13, Qt::Key_F13), R(107, XK_F14, Qt::Key_F14), R(113, XK_F15, Qt::Key_F15), R(106, XK_F16, Qt::Key_F16),
    R(64, XK_F17, Qt::Key_F17), R(79, XK_F18, Qt::Key_F18), R(80, XK_F19, Qt::Key_F19), R(90, XK_F20, Qt::Key_F20),
    // Keypad (Qt reports these with the keypad modifier).
    R(82, XK_KP_0, Qt::Key_0), R(83, XK_KP_1, Qt::Key_1), R(84, XK_KP_2, Qt::Key_2), R(85, XK_KP_3, Qt::Key_3),
    R(86, XK_KP_4, Qt::Key_4), R(87, XK_KP_5, Qt::Key_5), R(88, XK_KP_6, Qt::Key_6), R(89, XK_KP_7, Qt::Key_7),
    R(91, XK_KP_8, Qt::Key_8), R(92, XK_KP_9, Qt::Key_9), R(65, XK_KP_Decimal, Qt::Key_Period),
    R(67, XK_KP_Multiply, Qt::Key_Asterisk), R(69, XK_KP_Add, Qt::Key_Plus), R(75, XK_KP_Divide, Qt::Key_Slash),
    R(78, XK_KP_Subtract, Qt::Key_Minus), R(81, XK_KP_Equal, Qt::Key_Equal),
});
// clang-format on

constexpr bool isKeypadCode(std::uint32_t code)
{
    return code == 65 || code == 67 || code == 69 || code == 75 || code == 78 || code == 81
        || (code >= 82 && code <= 92);
}

// The keypad with NumLock off reports navigation keysyms at the digit positions.
struct Alias {
    // Several keysyms can belong to one position, while a table row holds just one. These extra
    // ones therefore lead to a code only; looking up code 89 still gives XK_KP_7, not XK_KP_Home.
    std::uint32_t keysym;
    std::uint32_t keyCode;
};
// clang-format off
constexpr auto keypadAliases = std::to_array<Alias>({
    {XK_KP_Insert, 82}, {XK_KP_End, 83}, {XK_KP_Down, 84}, {XK_KP_Next, 85}, {XK_KP_Left, 86},
    {XK_KP_Begin, 87}, {XK_KP_Right, 88}, {XK_KP_Home, 89}, {XK_KP_Up, 91}, {XK_KP_Prior, 92},
    {XK_KP_Delete, 65},
});
// clang-format on

} // namespace

// The span views a constant with static storage, so callers may keep it for as long as the program
// runs.
std::span<const Row> table() { return rows; }

std::optional<std::uint32_t> keysymForKeyCode(std::uint32_t keyCode)
{
    // Code 0 is a real position, the letter A, so absence has to be told by nullopt and never by a
    // zero.
    const auto it = std::find_if(rows.begin(), rows.end(), [&](const Row& r) { return r.keyCode == keyCode; });
    if (it == rows.end()) {
        return std::nullopt;
    }
    return it->keysym;
}

std::optional<std::uint32_t> keyCodeForKeysym(std::uint32_t keysym)
{
    // The table lists letters in lower case only, so capitals are shifted down first: XK_Q, 0x51,
    // becomes XK_q, 0x71, and gives code 12. Other shifted symbols are not folded, so XK_exclam
    // finds nothing.
    if (keysym >= XK_A && keysym <= XK_Z) {
        keysym += XK_a - XK_A;
    }
    for (const Row& r : rows) {
        if (r.keysym == keysym) {
            return r.keyCode;
        }
    }
    // XK_KP_Home ends up at 89, the same position as XK_KP_7, while the separate XK_Home was
    // already found above as 115.
    for (const Alias& a : keypadAliases) {
        if (a.keysym == keysym) {
            return a.keyCode;
        }
    }
    return std::nullopt;
}

// The same Qt key can stand in several rows, so the flag picks between them: Qt::Key_7 gives 26
// without it and 89 with it, and Qt::Key_Plus gives 24, the shifted equals key, or 69.
std::optional<std::uint32_t> keyCodeForQtKey(int qtKey, bool keypad)
{
    for (const Row& r : rows) {
        // Code 76, the keypad's Enter, is considered whatever the flag says. Its Qt key,
        // Key_Enter, differs from the main Key_Return, so it cannot be confused with another row.
        if (isKeypadCode(r.keyCode) != keypad && r.keyCode != 76) {
            continue;
        }
        // The test for 0 keeps a Qt key of 0 from matching the first row without a shifted key,
        // which would report the letter A.
        if (r.qtKey == qtKey || (r.shiftedQtKey != 0 && r.shiftedQtKey == qtKey)) {
            return r.keyCode;
        }
    }
    // A keypad key Qt did not flag, or a main-row key flagged as keypad.
    if (keypad) {
        // Qt::Key_Left flagged as keypad has no keypad row and is found here as 123. The second
        // call passes false, so this recurses once at most.
        return keyCodeForQtKey(qtKey, false);
    }
    return std::nullopt;
}

} // namespace qm::KeyPositions
