/*
 * Turns the raw bytes of one recorded X event into a typed value. The type byte picks the layout:
 * input events fill the key, state, time and position fields, focus changes only the detail and
 * the mode. Other types give no value.
 */
#include "platform/x11/X11RecordedEvent.hpp"

#include <cstring>
#include <type_traits>
#include <xcb/xcb.h>

namespace qm::x11 {

namespace {
constexpr std::size_t wireEventSize = 32;
} // namespace

std::optional<RecordedEvent> decodeRecordedEvent(const std::uint8_t* data, std::size_t length)
{
    if (!data || length < wireEventSize) {
        return std::nullopt;
    }
    RecordedEvent out;
    // The top bit only marks an event sent by a client, so it is masked off.
    const std::uint8_t type = data[0] & 0x7F;
    switch (type) {
    case XCB_KEY_PRESS:
    case XCB_KEY_RELEASE:
    case XCB_BUTTON_PRESS:
    case XCB_BUTTON_RELEASE:
    case XCB_MOTION_NOTIFY: {
        // Key, button and motion events share one layout.
        xcb_key_press_event_t event;
        // The bytes may lie at any alignment, so they are copied rather than cast; the assertion
        // keeps that copy within the length checked above.
        static_assert(sizeof event <= wireEventSize && std::is_trivially_copyable_v<xcb_key_press_event_t>);
        std::memcpy(&event, data, sizeof event);
        constexpr RecordedEvent::Type types[] = {RecordedEvent::Type::keyPress, RecordedEvent::Type::keyRelease,
                                                 RecordedEvent::Type::buttonPress, RecordedEvent::Type::buttonRelease,
                                                 RecordedEvent::Type::motion};
        // The five codes are consecutive from 2: a button press is 4, so index 2, and motion is 6,
        // so index 4.
        out.type = types[type - XCB_KEY_PRESS];
        out.detail = event.detail;
        out.state = event.state;
        out.time = event.time;
        out.rootX = event.root_x;
        out.rootY = event.root_y;
        return out;
    }
    case XCB_FOCUS_IN:
    case XCB_FOCUS_OUT: {
        xcb_focus_in_event_t event;
        std::memcpy(&event, data, sizeof event);
        out.type = type == XCB_FOCUS_IN ? RecordedEvent::Type::focusIn : RecordedEvent::Type::focusOut;
        out.detail = event.detail;
        // The enumerators follow the protocol's values 0 to 3; anything above counts as normal.
        out.focusMode = event.mode <= XCB_NOTIFY_MODE_WHILE_GRABBED ? static_cast<RecordedEvent::FocusMode>(event.mode)
                                                                    : RecordedEvent::FocusMode::normal;
        return out;
    }
    default:
        return std::nullopt;
    }
}

} // namespace qm::x11
