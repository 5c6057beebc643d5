/*
 * Rewrites a stored shortcut in Linux wording by trying three readings in turn: a whole shortcut,
 * then a lone key, then plain text that is handed back as it came. Both key readings take the
 * key's name from the same small table, with the descriptor's own name as the fallback.
 */
#include "core/Engines/ShortcutText.hpp"

#include "core/Engines/HotkeyDescriptor.hpp"

#include <array>
#include <utility>

namespace qm::ShortcutText {

namespace {

// Keys whose stored name is a symbol; every other name reads the same on Linux.
QString linuxKeyName(std::uint32_t keyCode)
{
    static const std::array<std::pair<std::uint32_t, const char*>, 9> names = {{
        {36, "Return"},
        {48, "Tab"},
        {49, "Space"},
        {51, "Backspace"},
        {53, "Esc"},
        {123, "Left"},
        {124, "Right"},
        {125, "Down"},
        {126, "Up"},
    }};
    for (const auto& [code, name] : names)
        if (code == keyCode)
            return QString::fromLatin1(name);
    return HotkeyDescriptor::keyName(keyCode);
}

} // namespace

QString forDisplay(QStringView stored)
{
    const std::optional<HotkeyDescriptor> shortcut = HotkeyDescriptor::parse(stored);
    if (!shortcut) {
        const std::optional<std::uint32_t> key = HotkeyDescriptor::keyCodeFor(stored);
        return key ? linuxKeyName(*key) : stored.toString();
    }
    QString text;
    // The array order fixes the output order: control and shift with key code 48 give
    // "Ctrl+Shift+Tab". No modifier bit set leaves just the key name.
    const std::pair<std::uint32_t, const char*> modifiers[] = {
        {HotkeyDescriptor::controlMask, "Ctrl+"},
        {HotkeyDescriptor::optionMask, "Alt+"},
        {HotkeyDescriptor::shiftMask, "Shift+"},
        {HotkeyDescriptor::commandMask, "Super+"},
    };
    for (const auto& [mask, name] : modifiers)
        if (shortcut->modifiers & mask)
            text += QLatin1String(name);
    return text + linuxKeyName(shortcut->keyCode);
}

} // namespace qm::ShortcutText
