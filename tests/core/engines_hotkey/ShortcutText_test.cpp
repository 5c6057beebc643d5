/*
 * Turns stored shortcut glyphs into words joined by "+", with ⌘ shown as Super, and passes text
 * without glyphs through unchanged.
 */
#include "core/Engines/ShortcutText.hpp"

#include <gtest/gtest.h>

using namespace qm;

TEST(ShortcutText, StoredGlyphsReadTheLinuxWay)
{
    // Modifiers come out as Ctrl, Alt, Shift, Super whatever the stored order. A key glyph needs
    // no modifier to be translated, while plain text such as "G" or "garbage" stays as it is.
    const std::pair<const char*, const char*> cases[] = {
        {"⌃⌥G", "Ctrl+Alt+G"},
        {"⇧⌘V", "Shift+Super+V"},
        {"⌥Space", "Alt+Space"},
        {"⌥Tab", "Alt+Tab"},
        {"⇧⌘2", "Shift+Super+2"},
        {"⌃⌥←", "Ctrl+Alt+Left"},
        {"⌃⌥→", "Ctrl+Alt+Right"},
        {"⌃⌥↑", "Ctrl+Alt+Up"},
        {"⌃⌥↓", "Ctrl+Alt+Down"},
        {"⌃⌥↩", "Ctrl+Alt+Return"},
        {"⌘⌫", "Super+Backspace"},
        {"⌃⎋", "Ctrl+Esc"},
        {"⌘⇧⌥⌃F12", "Ctrl+Alt+Shift+Super+F12"}, // glyphs in any order, shown in one
        {"⌃⌥/", "Ctrl+Alt+/"},
        // A lone key of a hint.
        {"↩", "Return"},
        {"⎋", "Esc"},
        {"⇧↩", "Shift+Return"},
        // No shortcut: shown as stored.
        {"Auto", "Auto"},
        {"", ""},
        {"G", "G"},
        {"garbage", "garbage"},
    };
    for (const auto& [stored, shown] : cases)
        EXPECT_EQ(ShortcutText::forDisplay(QString::fromUtf8(stored)), QString::fromUtf8(shown)) << stored;
}
