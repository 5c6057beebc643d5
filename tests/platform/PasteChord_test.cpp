/*
 * Checks which key chord and which selection are used to paste into a window, judged by the
 * instance and class names it reports. Known terminals get Ctrl+Shift+V from the clipboard or
 * Shift+Insert from the primary selection, and everything else gets the default chord.
 */
#include "platform/PasteChord.hpp"

#include <gtest/gtest.h>

using namespace qm;

namespace {

TEST(PasteChord, EachWindowGetsTheChordItsProgramPastesWithAsInstalled)
{
    // The default-made chord is also the answer for a window with empty names.
    const PasteChord application{};
    const PasteChord clipboard{PasteChord::Keys::controlShiftV, ClipboardSelection::clipboard};
    const PasteChord primary{PasteChord::Keys::shiftInsert, ClipboardSelection::primary};
    struct Case {
        const char* instance;
        const char* windowClass;
        PasteChord expected;
    };
    // One known name can be enough: "xterm" decides even beside an unknown class. Whole-name
    // matching keeps "xtermish" out although it begins with "xterm".
    const Case cases[] = {
        {"xterm", "XTerm", primary},
        {"uxterm", "UXTerm", primary},
        {"xterm", "QmTestTerm", primary}, // xterm -class keeps the instance
        {"urxvt", "URxvt", primary},
        {"gnome-terminal-server", "Gnome-terminal", clipboard},
        {"xfce4-terminal", "Xfce4-terminal", clipboard},
        {"lxterminal", "Lxterminal", clipboard},
        {"mate-terminal", "Mate-terminal", clipboard},
        {"terminator", "Terminator", clipboard},
        {"tilix", "Tilix", clipboard},
        {"konsole", "konsole", clipboard},
        {"Alacritty", "Alacritty", clipboard},
        {"kitty", "kitty", clipboard},
        {"st", "st-256color", clipboard},
        {"org.wezfurlong.wezterm", "org.wezfurlong.wezterm", clipboard},
        {"mousepad", "Mousepad", application},
        {"test_e2e", "QmPasteTarget", application},
        {"", "", application},
        {"xtermish", "Stream", application}, // names are matched whole
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PasteChord::forWindowClass(QString::fromLatin1(c.instance), QString::fromLatin1(c.windowClass)),
                  c.expected)
            << c.instance << " / " << c.windowClass;
    }
}

} // namespace
