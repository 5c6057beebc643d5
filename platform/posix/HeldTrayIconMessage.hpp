#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace qm {

// What the launcher's child, which holds the program's tray icon, tells the tray
// application about it: one line of text per pointer event on the icon, with the icon's
// place on the screen at that moment. No Qt: the launcher writes these before Qt exists.
struct HeldTrayIconMessage {
    enum class Kind {
        press,
        release,
        enter,
        leave
    };

    Kind kind = Kind::press;
    int button = 0;                          // 1 left, 2 middle, 3 right; 0 for enter and leave
    int x = 0, y = 0, width = 0, height = 0; // the icon, in root coordinates

    // The environment variable through which the launcher hands the program its end of
    // the socket (a descriptor number).
    static constexpr const char* descriptorVariable = "QUILLMOOR_HELD_TRAY_ICON_FD";

    // Longest line format() writes, newline included.
    static constexpr std::size_t maxLength = 64;

    // "press 1 1200 770 22 22\n" into `out` (at least maxLength bytes); its length.
    std::size_t format(char* out) const;
    // One line without its newline; nothing for anything malformed.
    static std::optional<HeldTrayIconMessage> parse(std::string_view line);

    bool operator==(const HeldTrayIconMessage&) const = default;
};

} // namespace qm
