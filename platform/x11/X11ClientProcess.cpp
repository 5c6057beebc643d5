/*
 * Builds one X-Resource QueryClientIds request by hand, sends it through libxcb's generic request
 * call and walks the variable-length answer for a process id. The structs mirror the wire layout,
 * so their field order and sizes must stay as they are. clientProcessID blocks for the round trip,
 * and a failure on the way ends in nullopt.
 */
#include "platform/x11/X11ClientProcess.hpp"

#include "platform/x11/XcbReply.hpp"

#include <cstdlib>
#include <cstring>
#include <sys/uio.h>
#include <xcb/xcbext.h>

namespace qm::x11 {

namespace {

// libxcb-res is not among our libraries; the one request it would make is small.
xcb_extension_t resourceExtension = {"X-Resource", 0};
constexpr std::uint8_t queryClientIds = 4;
constexpr std::uint32_t localClientPidMask = 2;

struct QueryClientIdsRequest {
    std::uint8_t majorOpcode;
    std::uint8_t minorOpcode;
    std::uint16_t length;
    std::uint32_t numSpecs;
    std::uint32_t client;
    std::uint32_t mask;
};
struct ClientIdValueHeader {
    std::uint32_t client;
    std::uint32_t mask;
    std::uint32_t length; // bytes of value that follow
};
constexpr std::size_t replyHeaderSize = 32;

} // namespace

std::optional<qint64> clientProcessID(xcb_connection_t* xcb, xcb_window_t window)
{
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(xcb, &resourceExtension);
    if (!extension || !extension->present)
        return std::nullopt;
    // The major opcode and the length stay 0 here: xcb_send_request fills them in.
    QueryClientIdsRequest request{0, queryClientIds, 0, 1, window, localClientPidMask};
    // libxcb uses the two entries before the one it is given, so the request sits at index 2 and
    // the call gets parts + 2.
    iovec parts[4] = {};
    parts[2].iov_base = &request;
    parts[2].iov_len = sizeof request;
    const xcb_protocol_request_t protocol{1, &resourceExtension, queryClientIds, 0};
    const unsigned sequence = xcb_send_request(xcb, XCB_REQUEST_CHECKED, parts + 2, &protocol);
    xcb_generic_error_t* rawError = nullptr;
    const Reply<std::uint8_t> reply(
        static_cast<std::uint8_t*>(xcb_wait_for_reply(xcb, sequence, &rawError)));
    std::free(rawError); // an older server, or the window is gone
    if (!reply)
        return std::nullopt;
    std::uint32_t words = 0;
    std::uint32_t count = 0;
    std::memcpy(&words, reply.get() + 4, 4);
    std::memcpy(&count, reply.get() + 8, 4);
    // One pid answer is 12 bytes of header and 4 of value: words is 4, size is 48, the value
    // starts at 44, and 4 is not more than 48 - 44.
    const std::size_t size = replyHeaderSize + std::size_t(words) * 4;
    std::size_t at = replyHeaderSize;
    for (std::uint32_t i = 0; i < count && at + sizeof(ClientIdValueHeader) <= size; ++i) {
        ClientIdValueHeader value{};
        std::memcpy(&value, reply.get() + at, sizeof value);
        at += sizeof value;
        // The loop condition leaves at <= size, so the subtraction cannot wrap.
        if (value.length > size - at)
            break;
        if ((value.mask & localClientPidMask) && value.length == 4) {
            std::uint32_t pid = 0;
            std::memcpy(&pid, reply.get() + at, 4);
            // The server gives -1 when it cannot tell.
            if (pid > 0 && pid != 0xffffffffu)
                return qint64(pid);
        }
        at += value.length;
    }
    return std::nullopt;
}

} // namespace qm::x11
