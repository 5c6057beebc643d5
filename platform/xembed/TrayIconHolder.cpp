/*
 * Docks an icon window in an XEmbed tray, then runs it from an event loop that paints it and
 * passes clicks and hovers on over a socket. dock() connects, finds the tray manager, makes the
 * window and asks for docking, in that order, since each step uses what the one before stored.
 * After a fork the child calls serve() and the parent leaveToChild(), before its holder is
 * destroyed. When the tray goes away window_ becomes 0, which silences painting and telling until
 * a new manager announces itself and the steps after connecting run again.
 */
#include "platform/xembed/TrayIconHolder.hpp"

#include "core/Brand/ProgramIconPixels.hpp"
#include "platform/posix/HeldTrayIconMessage.hpp"

#include <xcb/xcb.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace qm {

namespace {

// Values of the system tray and XEMBED protocols: the opcode that asks for docking, and the flag
// that asks the embedder to map the window.
constexpr std::uint32_t requestDockOpcode = 0;
constexpr std::uint32_t xembedMapped = 1;

template <typename Reply> struct Freed {
    void operator()(Reply* reply) const { std::free(reply); }
};
template <typename Reply> using ReplyPtr = std::unique_ptr<Reply, Freed<Reply>>;

// The depth of `visual` on `screen`; 0 when the screen has no such visual.
std::uint8_t depthOf(xcb_screen_t* screen, xcb_visualid_t visual)
{
    for (auto depths = xcb_screen_allowed_depths_iterator(screen); depths.rem; xcb_depth_next(&depths))
        for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem; xcb_visualtype_next(&visuals))
            if (visuals.data->visual_id == visual)
                return depths.data->depth;
    return 0;
}

bool writeAll(int fd, const char* data, std::size_t length)
{
    // send() may take only part of the data, so the rest is offered again until all of it has
    // gone. An interrupted call is repeated; any other failure gives up, perhaps with part of the
    // line sent.
    while (length > 0) {
        // No SIGPIPE once the program has gone: its end of file ends us anyway.
        const ssize_t written = ::send(fd, data, length, MSG_NOSIGNAL);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        length -= static_cast<std::size_t>(written);
    }
    return true;
}

} // namespace

std::unique_ptr<TrayIconHolder> TrayIconHolder::dock(Identity identity)
{
    std::unique_ptr<TrayIconHolder> holder(new TrayIconHolder);
    holder->identity_ = std::move(identity);
    // On failure the destructor cleans up whatever the steps had made. That includes a failed
    // connection: xcb_connect() returns an object even then, and it must still go to
    // xcb_disconnect().
    if (!holder->connect() || !holder->findManager() || !holder->makeWindow() || !holder->requestDock())
        return nullptr;
    return holder;
}

TrayIconHolder::~TrayIconHolder()
{
    if (!xcb_)
        return;
    // The graphics context and the colormap need no call of their own: the server frees them when
    // the connection closes.
    if (window_)
        xcb_destroy_window(xcb_, window_);
    xcb_disconnect(xcb_);
}

int TrayIconHolder::connectionDescriptor() const { return xcb_ ? xcb_get_file_descriptor(xcb_) : -1; }

// With xcb_ null the destructor returns at once in this process. connectionDescriptor() answers -1
// from here on, so a caller that needs the descriptor must take it first.
void TrayIconHolder::leaveToChild()
{
    // Not xcb_disconnect(): that would say goodbye on the connection the child still uses.
    xcb_ = nullptr;
}

bool TrayIconHolder::connect()
{
    xcb_ = xcb_connect(nullptr, &screenNumber_);
    if (xcb_connection_has_error(xcb_))
        return false;
    auto roots = xcb_setup_roots_iterator(xcb_get_setup(xcb_));
    // xcb_connect() gives only the number of the default screen; the screen itself is found by
    // stepping through the list.
    for (int i = 0; i < screenNumber_ && roots.rem; ++i)
        xcb_screen_next(&roots);
    screen_ = roots.rem ? roots.data : nullptr;
    if (!screen_)
        return false;

    // Each screen has a tray selection of its own: screen 0 gives _NET_SYSTEM_TRAY_S0.
    const std::string selection = "_NET_SYSTEM_TRAY_S" + std::to_string(screenNumber_);
    // The order must match the fields of Atoms, which are filled by position below. The
    // static_assert catches a missing name but not two that are swapped.
    const char* names[] = {selection.c_str(),
                           "_NET_SYSTEM_TRAY_OPCODE",
                           "_NET_SYSTEM_TRAY_VISUAL",
                           "_XEMBED_INFO",
                           "_NET_WM_PID",
                           "MANAGER",
                           "_NET_WM_NAME",
                           "UTF8_STRING"};
    constexpr std::size_t count = sizeof(Atoms) / sizeof(std::uint32_t);
    static_assert(std::size(names) == count);
    xcb_intern_atom_cookie_t cookies[count];
    // All requests go out before the first reply is awaited, so the names cost about one round
    // trip instead of one each.
    for (std::size_t i = 0; i < count; ++i)
        cookies[i] = xcb_intern_atom(xcb_, 0, static_cast<std::uint16_t>(std::strlen(names[i])), names[i]);
    std::uint32_t values[count] = {};
    for (std::size_t i = 0; i < count; ++i) {
        ReplyPtr<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(xcb_, cookies[i], nullptr));
        if (!reply)
            return false;
        values[i] = reply->atom;
    }
    atoms_ = {values[0], values[1], values[2], values[3], values[4], values[5], values[6], values[7]};
    // A new tray manager announces itself on the root window.
    const std::uint32_t rootMask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    // Selected before findManager() asks for the owner, so a change of manager after that answer
    // is still heard.
    xcb_change_window_attributes(xcb_, screen_->root, XCB_CW_EVENT_MASK, &rootMask);
    return true;
}

bool TrayIconHolder::findManager()
{
    ReplyPtr<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(xcb_, xcb_get_selection_owner(xcb_, atoms_.selection), nullptr));
    manager_ = owner ? owner->owner : static_cast<xcb_window_t>(XCB_WINDOW_NONE);
    // A selection without an owner means that no tray is running; a missing reply is treated the
    // same way.
    if (manager_ == XCB_WINDOW_NONE)
        return false;
    // The manager may ask for a visual of its own: 32-bit ones give the icon an alpha channel.
    ReplyPtr<xcb_get_property_reply_t> visual(xcb_get_property_reply(
        xcb_, xcb_get_property(xcb_, 0, manager_, atoms_.trayVisual, XCB_ATOM_VISUALID, 0, 1), nullptr));
    // The root's visual is the fallback, set afresh because this runs again for each new tray. The
    // offered visual replaces it only if this screen lists it at depth 32; a missing property or a
    // visual of depth 24 leaves the fallback.
    visual_ = screen_->root_visual;
    depth_ = screen_->root_depth;
    argb_ = false;
    if (visual && visual->format == 32 && xcb_get_property_value_length(visual.get()) >= 4) {
        const auto offered = *static_cast<const xcb_visualid_t*>(xcb_get_property_value(visual.get()));
        if (depthOf(screen_, offered) == 32) {
            visual_ = offered;
            depth_ = 32;
            argb_ = true;
        }
    }
    return true;
}

bool TrayIconHolder::makeWindow()
{
    // The id overwrites window_, so an earlier window must have been withdrawn by now, or nothing
    // would destroy it.
    window_ = xcb_generate_id(xcb_);
    const std::uint32_t events = XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_BUTTON_PRESS
        | XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_ENTER_WINDOW | XCB_EVENT_MASK_LEAVE_WINDOW;
    xcb_void_cookie_t made;
    if (argb_) {
        if (colormap_)
            xcb_free_colormap(xcb_, colormap_);
        colormap_ = xcb_generate_id(xcb_);
        xcb_create_colormap(xcb_, XCB_COLORMAP_ALLOC_NONE, colormap_, screen_->root, visual_);
        // The values must follow the order of the mask bits. A window whose depth differs from its
        // parent's needs its own border pixel and colormap, or the server refuses it with a match
        // error. Background 0 is fully transparent.
        const std::uint32_t values[] = {0, 0, events, colormap_};
        made = xcb_create_window_checked(xcb_, depth_, window_, screen_->root, 0, 0, static_cast<std::uint16_t>(width_),
                                         static_cast<std::uint16_t>(height_), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, visual_,
                                         XCB_CW_BACK_PIXEL | XCB_CW_BORDER_PIXEL | XCB_CW_EVENT_MASK | XCB_CW_COLORMAP,
                                         values);
    } else {
        // The tray's own background shows through; the art is laid over it when drawn.
        const std::uint32_t values[] = {XCB_BACK_PIXMAP_PARENT_RELATIVE, events};
        // A parent-relative background is allowed only where window and parent have the same
        // depth, hence the depth and visual copied from the parent.
        made = xcb_create_window_checked(xcb_, XCB_COPY_FROM_PARENT, window_, screen_->root, 0, 0,
                                         static_cast<std::uint16_t>(width_), static_cast<std::uint16_t>(height_), 0,
                                         XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                                         XCB_CW_BACK_PIXMAP | XCB_CW_EVENT_MASK, values);
    }
    // Waits for the server's verdict, so a refusal is known here and does not turn up later in the
    // event queue. Clearing window_ keeps an id that names no window from being destroyed or drawn
    // on.
    if (ReplyPtr<xcb_generic_error_t> error(xcb_request_check(xcb_, made)); error) {
        window_ = 0;
        return false;
    }
    // A graphics context works only with drawables of the depth it was made for, and the next tray
    // may bring another depth, so each window gets a new one.
    if (gc_)
        xcb_free_gc(xcb_, gc_);
    gc_ = xcb_generate_id(xcb_);
    xcb_create_gc(xcb_, gc_, window_, 0, nullptr);

    // Protocol version 0, then the flags. The window is never mapped by this code; the tray does
    // it on seeing the flag.
    const std::uint32_t xembedInfo[] = {0, xembedMapped};
    xcb_change_property(xcb_, XCB_PROP_MODE_REPLACE, window_, atoms_.xembedInfo, atoms_.xembedInfo, 32, 2, xembedInfo);
    xcb_change_property(xcb_, XCB_PROP_MODE_REPLACE, window_, atoms_.wmPid, XCB_ATOM_CARDINAL, 32, 1, &identity_.pid);
    // WM_CLASS holds two strings, each ended by a zero byte: instance abc and class Abc make 8
    // bytes. The size is passed explicitly because the value contains zeros.
    std::string wmClass = identity_.instanceName;
    wmClass.push_back('\0');
    wmClass += identity_.className;
    wmClass.push_back('\0');
    xcb_change_property(xcb_, XCB_PROP_MODE_REPLACE, window_, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                        static_cast<std::uint32_t>(wmClass.size()), wmClass.data());
    xcb_change_property(xcb_, XCB_PROP_MODE_REPLACE, window_, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0, "");
    xcb_change_property(xcb_, XCB_PROP_MODE_REPLACE, window_, atoms_.netWmName, atoms_.utf8, 8, 0, "");
    return true;
}

bool TrayIconHolder::requestDock()
{
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = manager_;
    message.type = atoms_.opcode;
    message.data.data32[0] = XCB_CURRENT_TIME;
    message.data.data32[1] = requestDockOpcode;
    message.data.data32[2] = window_;
    // With an empty event mask the server delivers the message to the client that created
    // manager_, whatever events that client selected.
    xcb_send_event(xcb_, 0, manager_, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
    // True means that the request has left, not that the tray took the icon; docking shows only
    // later, when the window is reparented.
    return xcb_flush(xcb_) > 0 && !xcb_connection_has_error(xcb_);
}

void TrayIconHolder::withdraw()
{
    if (!window_)
        return;
    xcb_destroy_window(xcb_, window_);
    // Keeps a second withdraw() or the destructor from destroying the window again.
    window_ = 0;
}

int TrayIconHolder::serve(int socket)
{
    socket_ = socket;
    pollfd watched[2] = {{xcb_get_file_descriptor(xcb_), POLLIN, 0}, {socket_, POLLIN, 0}};
    for (;;) {
        // The queue is emptied before sleeping: waiting for a reply in tell() or paint() can move
        // events off the descriptor into xcb's own queue, where poll() would not see them.
        while (xcb_generic_event_t* event = xcb_poll_for_event(xcb_)) {
            const bool goOn = handle(*event);
            std::free(event);
            if (!goOn)
                return 0;
        }
        // xcb_poll_for_event() returns null both for an empty queue and for a broken connection;
        // this tells them apart.
        if (xcb_connection_has_error(xcb_))
            return 1;
        // Requests still in the output buffer, such as the destroy from withdraw(), would
        // otherwise wait there as long as poll() sleeps.
        xcb_flush(xcb_);
        if (::poll(watched, 2, -1) < 0 && errno != EINTR)
            return 1;
        // Any flag counts, since poll() also reports hang-ups and errors that were not asked for.
        // The read then decides: end of file ends the child with status 0, and stray bytes are
        // dropped.
        if (watched[1].revents) {
            // The program only ever closes its end.
            char ignored[64];
            const ssize_t got = ::read(socket_, ignored, sizeof ignored);
            if (got == 0 || (got < 0 && errno != EINTR && errno != EAGAIN))
                return 0;
        }
    }
}

bool TrayIconHolder::handle(const xcb_generic_event_t& event)
{
    // The high bit marks events sent by another client. A manager's announcement arrives as 33 +
    // 128 = 161 and must become 33 again to match XCB_CLIENT_MESSAGE.
    switch (event.response_type & 0x7f) {
    case XCB_EXPOSE:
        // The count says how many expose events still follow. paint() redraws the whole window, so
        // only the last of a series needs it.
        if (reinterpret_cast<const xcb_expose_event_t&>(event).count == 0)
            paint();
        break;
    case XCB_CONFIGURE_NOTIFY: {
        const auto& configure = reinterpret_cast<const xcb_configure_notify_event_t&>(event);
        // The root's structure events arrive here too, hence the test of the window. A mere move
        // keeps the size and needs no repaint.
        if (configure.window == window_ && (configure.width != width_ || configure.height != height_)) {
            width_ = configure.width;
            height_ = configure.height;
            paint();
        }
        break;
    }
    case XCB_BUTTON_PRESS: {
        // The press grabbed the pointer for this process; the popover the program opens
        // needs the grab to close on a click elsewhere.
        const auto& press = reinterpret_cast<const xcb_button_press_event_t&>(event);
        xcb_ungrab_pointer(xcb_, press.time);
        // tell() waits for a reply from the server, which handles requests in order, so the ungrab
        // is done before the program reads of the press.
        tell(static_cast<int>(HeldTrayIconMessage::Kind::press), press.detail);
        break;
    }
    case XCB_BUTTON_RELEASE:
        tell(static_cast<int>(HeldTrayIconMessage::Kind::release),
             reinterpret_cast<const xcb_button_release_event_t&>(event).detail);
        break;
    case XCB_ENTER_NOTIFY:
        tell(static_cast<int>(HeldTrayIconMessage::Kind::enter), 0);
        break;
    case XCB_LEAVE_NOTIFY:
        tell(static_cast<int>(HeldTrayIconMessage::Kind::leave), 0);
        break;
    case XCB_REPARENT_NOTIFY: {
        // Back on the root: the tray went away. The icon waits, unseen, for the next one.
        const auto& reparent = reinterpret_cast<const xcb_reparent_notify_event_t&>(event);
        // Docking brings this event as well, with a window of the tray as the parent, so only a
        // return to the root counts.
        if (reparent.window == window_ && reparent.parent == screen_->root)
            withdraw();
        break;
    }
    case XCB_DESTROY_NOTIFY:
        // withdraw() causes this event too, but by then window_ is 0 or names a newer window; only
        // a destruction from outside matches.
        if (reinterpret_cast<const xcb_destroy_notify_event_t&>(event).window == window_)
            window_ = 0;
        break;
    case XCB_CLIENT_MESSAGE: {
        const auto& message = reinterpret_cast<const xcb_client_message_event_t&>(event);
        // Managers of other selections announce themselves with the same message, so its second
        // value must name this screen's tray.
        if (message.type == atoms_.manager && message.data.data32[1] == atoms_.selection) {
            withdraw();
            // The new tray may want another visual: a new window for it.
            if (findManager())
                (void)(makeWindow() && requestDock());
        }
        break;
    }
    default:
        break;
    }
    return true;
}

void TrayIconHolder::tell(int kind, int button)
{
    if (!window_ || socket_ < 0)
        return;
    HeldTrayIconMessage message;
    message.kind = static_cast<HeldTrayIconMessage::Kind>(kind);
    message.button = button;
    message.width = width_;
    message.height = height_;
    // Asked anew for each message: when the tray moves a window around the icon, the icon itself
    // gets no configure event, so a remembered position could be stale. Without a reply the
    // message still goes out, with no position filled in.
    ReplyPtr<xcb_translate_coordinates_reply_t> place(
        xcb_translate_coordinates_reply(xcb_, xcb_translate_coordinates(xcb_, window_, screen_->root, 0, 0), nullptr));
    if (place) {
        message.x = place->dst_x;
        message.y = place->dst_y;
    }
    char line[HeldTrayIconMessage::maxLength];
    // A program that stopped reading is about to go; the icon goes with it.
    (void)writeAll(socket_, line, message.format(line));
}

void TrayIconHolder::paint()
{
    if (!window_)
        return;
    // The art is square and centred: a window of 30 × 22 gives edge 22, left 4 and top 0.
    const int edge = std::min(width_, height_);
    if (edge <= 0)
        return;
    // The art is rendered again only when the edge changes; an expose or a change of the longer
    // side reuses it.
    if (edge != artEdge_) {
        art_ = ProgramIconPixels::render(edge);
        artEdge_ = edge;
    }
    const int left = (width_ - edge) / 2;
    const int top = (height_ - edge) / 2;
    // Width and height 0 mean the whole window. Clearing must come before the image is read below,
    // or the new art would be laid over the old.
    xcb_clear_area(xcb_, 0, window_, 0, 0, 0, 0);
    if (argb_) {
        drawPixels(left, top, edge, edge, art_.data());
        return;
    }
    // No alpha channel: the art laid over what the tray shows behind the icon.
    const std::size_t count = static_cast<std::size_t>(edge) * static_cast<std::size_t>(edge);
    // Opaque black stands in for the background if it can't be read or comes with fewer than four
    // bytes a pixel.
    std::vector<std::uint32_t> over(count, 0xff000000U);
    ReplyPtr<xcb_get_image_reply_t> behind(
        xcb_get_image_reply(xcb_,
                            xcb_get_image(xcb_, XCB_IMAGE_FORMAT_Z_PIXMAP, window_, static_cast<std::int16_t>(left),
                                          static_cast<std::int16_t>(top), static_cast<std::uint16_t>(edge),
                                          static_cast<std::uint16_t>(edge), ~0U),
                            nullptr));
    if (behind && static_cast<std::size_t>(xcb_get_image_data_length(behind.get())) >= count * 4)
        std::memcpy(over.data(), xcb_get_image_data(behind.get()), count * 4);
    for (std::size_t i = 0; i < count; ++i)
        over[i] = ProgramIconPixels::over(art_[i], over[i] | 0xff000000U);
    drawPixels(left, top, edge, edge, over.data());
}

void TrayIconHolder::drawPixels(int x, int y, int width, int height, const std::uint32_t* pixels)
{
    // The pixels are in this machine's byte order and the server states its own; they are swapped
    // only if the two differ, so that 0x11223344 becomes 0x44332211.
    const bool swap = (xcb_get_setup(xcb_)->image_byte_order == XCB_IMAGE_ORDER_MSB_FIRST)
        != (std::endian::native == std::endian::big);
    std::vector<std::uint32_t> swapped;
    if (swap) {
        // Swapped in a copy, because the caller may have passed art_, which is kept for later
        // paints.
        swapped.assign(pixels, pixels + static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
        for (std::uint32_t& p : swapped)
            p = __builtin_bswap32(p);
        pixels = swapped.data();
    }
    // In bands of rows that fit one request.
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    // The limit comes in units of four bytes, and the 64 bytes taken off leave room for the
    // request's header. A limit of 65535 gives 262076 bytes: at width 300, 1200 bytes a row, that
    // is 218 rows, so 300 rows go out as 218 and 82.
    const std::size_t maxBytes = static_cast<std::size_t>(xcb_get_maximum_request_length(xcb_)) * 4 - 64;
    // At least one row, or the loop below would never advance.
    const int rows = std::max(1, static_cast<int>(maxBytes / rowBytes));
    for (int row = 0; row < height; row += rows) {
        const int band = std::min(rows, height - row);
        xcb_put_image(xcb_, XCB_IMAGE_FORMAT_Z_PIXMAP, window_, gc_, static_cast<std::uint16_t>(width),
                      static_cast<std::uint16_t>(band), static_cast<std::int16_t>(x),
                      static_cast<std::int16_t>(y + row), 0, depth_,
                      static_cast<std::uint32_t>(rowBytes * static_cast<std::size_t>(band)),
                      reinterpret_cast<const std::uint8_t*>(pixels + static_cast<std::size_t>(row) * width));
    }
    xcb_flush(xcb_);
}

} // namespace qm
