#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace qm::x11 {

// One core event as the RECORD extension hands it over (the 32-byte wire form): the
// device events of keys, buttons and motion, and the focus changes delivered to clients.
struct RecordedEvent {
    enum class Type : std::uint8_t {
        keyPress,
        keyRelease,
        buttonPress,
        buttonRelease,
        motion,
        focusIn,
        focusOut,
    };
    // The focus change came from a keyboard grab starting or ending.
    enum class FocusMode : std::uint8_t {
        normal,
        grab,
        ungrab,
        whileGrabbed,
    };

    Type type = Type::keyPress;
    std::uint8_t detail = 0; // key code or button
    std::uint16_t state = 0; // modifiers, buttons and layout group before the event
    std::uint32_t time = 0;  // server milliseconds
    std::int16_t rootX = 0;
    std::int16_t rootY = 0;
    FocusMode focusMode = FocusMode::normal;
};

// nullopt for anything else, or data too short to be an event.
std::optional<RecordedEvent> decodeRecordedEvent(const std::uint8_t* data, std::size_t length);

} // namespace qm::x11
