/*
 * Chooses the paste keys and the selection for a window from the two names in its WM_CLASS. Both
 * names are looked up in one fixed table of terminals, the class before the instance, and a window
 * found under neither gets the default chord. Nothing is kept between calls, so supporting another
 * terminal takes only a new table row.
 */
#include "platform/PasteChord.hpp"

#include <array>
#include <string_view>

namespace qm {

namespace {

constexpr PasteChord clipboardChord{PasteChord::Keys::controlShiftV, ClipboardSelection::clipboard};
constexpr PasteChord primaryChord{PasteChord::Keys::shiftInsert, ClipboardSelection::primary};

struct Terminal {
    // Letter case does not matter here, since terminalNamed() ignores it, but the rest must be the
    // full name.
    std::u16string_view name; // a WM_CLASS class or instance
    PasteChord chord;
};

// Each with the chord it pastes with as installed.
constexpr std::array terminals{
    // The X Toolkit terminals: Shift+Insert inserts PRIMARY (classic rxvt and aterm name
    // their class "XTerm" too).
    Terminal{u"xterm", primaryChord},
    Terminal{u"uxterm", primaryChord},
    Terminal{u"urxvt", primaryChord},
    Terminal{u"rxvt", primaryChord},
    // VTE terminals.
    Terminal{u"gnome-terminal", clipboardChord},
    Terminal{u"gnome-terminal-server", clipboardChord},
    Terminal{u"xfce4-terminal", clipboardChord},
    Terminal{u"lxterminal", clipboardChord},
    Terminal{u"mate-terminal", clipboardChord},
    Terminal{u"terminator", clipboardChord},
    Terminal{u"tilix", clipboardChord},
    Terminal{u"sakura", clipboardChord},
    Terminal{u"guake", clipboardChord},
    Terminal{u"tilda", clipboardChord},
    Terminal{u"roxterm", clipboardChord},
    Terminal{u"kgx", clipboardChord},
    Terminal{u"org.gnome.console", clipboardChord},
    Terminal{u"org.gnome.ptyxis", clipboardChord},
    Terminal{u"io.elementary.terminal", clipboardChord},
    Terminal{u"deepin-terminal", clipboardChord},
    // Qt terminals.
    Terminal{u"konsole", clipboardChord},
    Terminal{u"yakuake", clipboardChord},
    Terminal{u"qterminal", clipboardChord},
    Terminal{u"cool-retro-term", clipboardChord},
    // The others: st's Shift+Insert pastes PRIMARY, its Ctrl+Shift+V the clipboard.
    Terminal{u"alacritty", clipboardChord},
    Terminal{u"kitty", clipboardChord},
    Terminal{u"org.wezfurlong.wezterm", clipboardChord},
    Terminal{u"com.mitchellh.ghostty", clipboardChord},
    Terminal{u"st", clipboardChord},
    Terminal{u"st-256color", clipboardChord},
    Terminal{u"terminology", clipboardChord},
    Terminal{u"termite", clipboardChord},
    Terminal{u"tabby", clipboardChord},
    Terminal{u"hyper", clipboardChord},
};

// Compares whole names, not prefixes: "st" must not match every name that begins with those
// letters. The pointer returned leads into the constant table, so it stays valid and is not the
// caller's to free; nullptr means no such terminal.
const Terminal* terminalNamed(QStringView name)
{
    if (name.isEmpty()) {
        return nullptr;
    }
    for (const Terminal& terminal : terminals) {
        const QStringView known(terminal.name.data(), static_cast<qsizetype>(terminal.name.size()));
        if (name.compare(known, Qt::CaseInsensitive) == 0) {
            return &terminal;
        }
    }
    return nullptr;
}

} // namespace

PasteChord PasteChord::forWindowClass(QStringView instance, QStringView windowClass)
{
    // The class decides when both names are known: instance "xterm" with class "konsole" gives
    // Ctrl+Shift+V. An empty or unknown class falls through to the instance.
    if (const Terminal* terminal = terminalNamed(windowClass)) {
        return terminal->chord;
    }
    if (const Terminal* terminal = terminalNamed(instance)) {
        return terminal->chord;
    }
    // The member defaults make this Ctrl+V from the clipboard.
    return {};
}

} // namespace qm
