#pragma once

#include <QHashFunctions>
#include <QString>
#include <QStringView>
#include <Qt>
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <span>

namespace qm {

// A keyboard shortcut: macOS virtual key code, Carbon modifier bits and the display
// text ("⇧⌘V") under which it is stored. The numbers are kept in the macOS encoding
// because stored shortcut texts and key tables depend on them; only the X11 backend
// translates them to the current keyboard layout.
struct HotkeyDescriptor {
    static constexpr std::uint32_t commandMask = 0x100;
    static constexpr std::uint32_t shiftMask = 0x200;
    static constexpr std::uint32_t optionMask = 0x800;
    static constexpr std::uint32_t controlMask = 0x1000;
    static constexpr std::uint32_t allModifiersMask = commandMask | shiftMask | optionMask | controlMask;

    std::uint32_t keyCode = 0;
    std::uint32_t modifiers = 0;
    QString displayString;

    HotkeyDescriptor() = default;
    // Without a display text, the formatted text of the two numbers is used.
    HotkeyDescriptor(std::uint32_t keyCode, std::uint32_t modifiers,
                     std::optional<QString> displayString = std::nullopt);

    // ⌥Space: the command palette's shortcut when the stored text does not parse.
    static HotkeyDescriptor defaultCommandPalette();

    // Glyphs always in the order ⌃⌥⇧⌘, then the key name; bits other than the four
    // modifiers are ignored.
    static QString format(std::uint32_t keyCode, std::uint32_t modifiers);

    // Reads a display text back. Needs at least one modifier glyph and one known key
    // name; "Auto" and the empty text mean no shortcut. The result carries the
    // normalised text, not the input.
    static std::optional<HotkeyDescriptor> parse(QStringView displayString);

    // Trimmed, case-insensitive lookup of a key name ("space", "↩", "F1", "v").
    static std::optional<std::uint32_t> keyCodeFor(QStringView name);
    // Display name of a code; codes outside the table show as "Key(<code>)".
    static QString keyName(std::uint32_t keyCode);

    // Every key code that has a name, each once (letters, digits, punctuation,
    // function keys, Return, Tab, Space, Delete, Escape, arrows).
    static std::span<const std::uint32_t> namedKeyCodes();

    // Modifier bits from Qt's keyboard modifiers. On X11 Command is Super (Meta),
    // Option is Alt; keypad and group-switch flags are dropped.
    static std::uint32_t carbonModifiers(Qt::KeyboardModifiers flags);

    // Keys "keyCode", "modifiers", "displayString", all required (JsonDecodeError).
    static HotkeyDescriptor fromJson(const nlohmann::json& value);
    nlohmann::json toJson() const;

    bool operator==(const HotkeyDescriptor&) const = default;
};

size_t qHash(const HotkeyDescriptor& descriptor, size_t seed = 0) noexcept;

} // namespace qm
