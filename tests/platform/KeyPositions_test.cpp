/*
 * Checks the mapping between document key codes, X keysyms and Qt keys, where a key code stands
 * for a place on a US keyboard. The first three tests look at the keysym table in both directions,
 * at its completeness and at keysyms that share a key. The last one starts from Qt keys, which
 * follow other rules for shifted symbols and the keypad.
 */
#include "platform/KeyPositions.hpp"

#include <Qt>
#include <X11/keysym.h>
#include <gtest/gtest.h>
#include <set>

using namespace qm;

TEST(KeyPositions, DocumentKeyCodesMapToUsKeysyms)
{
    struct Case {
        std::uint32_t keyCode;
        std::uint32_t keysym;
    };
    const Case cases[] = {
        {0, XK_a},
        {9, XK_v},
        {6, XK_z},
        {16, XK_y},
        {18, XK_1},
        {29, XK_0},
        {22, XK_6},
        {23, XK_5},
        {49, XK_space},
        {36, XK_Return},
        {48, XK_Tab},
        {51, XK_BackSpace},
        {53, XK_Escape},
        {117, XK_Delete},
        {122, XK_F1},
        {120, XK_F2},
        {111, XK_F12},
        {123, XK_Left},
        {124, XK_Right},
        {125, XK_Down},
        {126, XK_Up},
        {24, XK_equal},
        {27, XK_minus},
        {30, XK_bracketright},
        {33, XK_bracketleft},
        {39, XK_apostrophe},
        {41, XK_semicolon},
        {42, XK_backslash},
        {43, XK_comma},
        {44, XK_slash},
        {47, XK_period},
        {50, XK_grave},
        {76, XK_KP_Enter},
        {82, XK_KP_0},
        {92, XK_KP_9},
        {115, XK_Home},
        {119, XK_End},
        {116, XK_Prior},
        {121, XK_Next},
    };
    // Both directions are checked, so a pair has to be the preferred answer each way and not just
    // one of several.
    for (const auto& c : cases) {
        EXPECT_EQ(KeyPositions::keysymForKeyCode(c.keyCode), c.keysym) << c.keyCode;
        EXPECT_EQ(KeyPositions::keyCodeForKeysym(c.keysym), c.keyCode) << c.keyCode;
    }
    EXPECT_FALSE(KeyPositions::keysymForKeyCode(10)); // the ISO key has no US position
    EXPECT_FALSE(KeyPositions::keysymForKeyCode(200));
}

TEST(KeyPositions, EveryNamedShortcutKeyHasAPosition)
{
    // Letters, digits, punctuation, F1-F12, Return, Tab, Space, Delete, Escape, arrows.
    const std::set<std::uint32_t> named = {
        0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  11,  12,  13,  14,  15,  16,  17,  18,  19,  20,  21,  22, 23,
        24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34,  35,  36,  37,  38,  39,  40,  41,  42,  43,  44,  45, 46,
        47, 48, 49, 50, 51, 53, 96, 97, 98, 99, 100, 101, 103, 109, 111, 118, 120, 122, 123, 124, 125, 126};
    // A set drops repeated numbers, so a code listed twice above would show up here as a smaller
    // size.
    ASSERT_EQ(named.size(), 68u);
    std::set<std::uint32_t> codes;
    for (const auto& row : KeyPositions::table()) {
        EXPECT_TRUE(codes.insert(row.keyCode).second) << "duplicate row " << row.keyCode;
        // Two rows with the same keysym would fail here, since the lookup can give back only one
        // of their codes.
        EXPECT_EQ(KeyPositions::keyCodeForKeysym(row.keysym), row.keyCode) << row.keyCode;
    }
    for (std::uint32_t code : named) {
        // Only missing codes fail; the table may hold more rows than the named ones.
        EXPECT_TRUE(codes.count(code)) << code;
    }
}

TEST(KeyPositions, KeysymVariantsReadBackToTheirPosition)
{
    // Capital letters share the key of the small ones, and the keypad's navigation keysyms share
    // the key of its digits: KP_Home gives 89, the code the Qt test expects for keypad 7.
    EXPECT_EQ(KeyPositions::keyCodeForKeysym(XK_V), 9u);
    EXPECT_EQ(KeyPositions::keyCodeForKeysym(XK_Z), 6u);
    EXPECT_EQ(KeyPositions::keyCodeForKeysym(XK_KP_Home), 89u);
    EXPECT_EQ(KeyPositions::keyCodeForKeysym(XK_KP_Delete), 65u);
    EXPECT_FALSE(KeyPositions::keyCodeForKeysym(XK_exclam)); // shifted symbols are not positions
    EXPECT_FALSE(KeyPositions::keyCodeForKeysym(0));
}

TEST(KeyPositions, QtKeysMapToPositions)
{
    struct Case {
        int qtKey;
        bool keypad;
        // Empty means no position. A plain 0 could not say so, because 0 is the code of the A key.
        std::optional<std::uint32_t> keyCode;
    };
    // Unlike keysyms, shifted symbols count here: Key_At gives 19, the key of 2. The keypad flag
    // separates twins, so Key_Plus is 24 on the main block and 69 on the keypad, while Key_Home
    // stays 115 even with the flag set.
    const Case cases[] = {
        {Qt::Key_V, false, 9},
        {Qt::Key_A, false, 0},
        {Qt::Key_2, false, 19},
        {Qt::Key_At, false, 19},
        {Qt::Key_Exclam, false, 18},
        {Qt::Key_Plus, false, 24},
        {Qt::Key_Question, false, 44},
        {Qt::Key_AsciiTilde, false, 50},
        {Qt::Key_Backtab, false, 48},
        {Qt::Key_Backspace, false, 51},
        {Qt::Key_Escape, false, 53},
        {Qt::Key_Space, false, 49},
        {Qt::Key_Return, false, 36},
        {Qt::Key_Enter, true, 76},
        {Qt::Key_7, true, 89},
        {Qt::Key_Plus, true, 69},
        {Qt::Key_F1, false, 122},
        {Qt::Key_Up, false, 126},
        {Qt::Key_Delete, false, 117},
        {Qt::Key_Home, true, 115},
        {Qt::Key_Shift, false, std::nullopt},
        {Qt::Key_Meta, false, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KeyPositions::keyCodeForQtKey(c.qtKey, c.keypad), c.keyCode) << c.qtKey << " keypad " << c.keypad;
    }
}
