/*
 * Supplies the frames of a screen recording, from a fixed region of the root window or from a
 * single window. Opening makes a separate connection, wraps it in a source, and lets that source
 * check the server's abilities and set up shared memory. Each grab then has the server write
 * pixels into that memory, draws the cursor over them if wanted, and returns a view of them rather
 * than a copy. A grab ends as a frame, as no frame for now, or as gone when the target or the
 * connection is lost.
 */
#include "platform/x11/X11RecordingCapture.hpp"
#include "platform/x11/XcbReply.hpp"

#include "platform/x11/X11Connection.hpp"

#include <X11/Xlib.h>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <vector>
#include <xcb/composite.h>
#include <xcb/shm.h>
#include <xcb/xfixes.h>

namespace qm {

namespace {

// Core protocol error codes. While a window is being read, either one means that it no longer
// exists.
constexpr std::uint8_t badWindow = 3;
constexpr std::uint8_t badDrawable = 9;

bool hasExtension(xcb_connection_t* xcb, xcb_extension_t* id)
{
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(xcb, id);
    return ext && ext->present;
}

// Source-over of a premultiplied ARGB cursor onto an opaque BGRX image.
void drawCursor(std::uint8_t* bgra, int stride, QSize size, const std::uint32_t* cursor, QSize cursorSize, QPoint at)
{
    // Clips the cursor to the image. A 16 pixel wide cursor at x = -3 is drawn from column 0 up to
    // 13, starting with its own column 3.
    const int x0 = std::max(0, at.x());
    const int y0 = std::max(0, at.y());
    const int x1 = std::min(size.width(), at.x() + cursorSize.width());
    const int y1 = std::min(size.height(), at.y() + cursorSize.height());
    for (int y = y0; y < y1; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(bgra + static_cast<std::size_t>(y) * stride);
        const std::uint32_t* src = cursor + static_cast<std::size_t>(y - at.y()) * cursorSize.width();
        for (int x = x0; x < x1; ++x) {
            const std::uint32_t c = src[x - at.x()];
            const std::uint32_t a = c >> 24;
            if (a == 0) {
                continue;
            }
            const std::uint32_t d = row[x];
            std::uint32_t out = 0xff000000u;
            for (int shift = 0; shift < 24; shift += 8) {
                const std::uint32_t s = (c >> shift) & 0xffu;
                const std::uint32_t b = (d >> shift) & 0xffu;
                // The cursor's colour already carries its alpha, so only the background is
                // weighted. With s = 100, a = 128 and b = 200 the result is 100 + 200 * 127 / 255
                // = 199. The clamp keeps a colour larger than its alpha from spilling into the
                // next channel.
                out |= std::min<std::uint32_t>(255u, s + b * (255u - a) / 255u) << shift;
            }
            row[x] = out;
        }
    }
}

// One recording's connection, shared memory and redirection. It owns the connection from
// construction on, so dropping a source whose opening failed also closes it.
class XcbRecordingSource final : public RecordingSource {
public:
    XcbRecordingSource(xcb_connection_t* xcb, xcb_window_t root, bool showsCursor)
        : xcb_(xcb), root_(root), showsCursor_(showsCursor)
    { }

    // The detach and the unredirect are only queued by xcb, so the sync follows them; the memory
    // is unmapped and the connection closed after that.
    ~XcbRecordingSource() override
    {
        if (segment_) {
            xcb_shm_detach(xcb_, segment_);
        }
        if (redirected_) {
            xcb_composite_unredirect_window(xcb_, redirected_, XCB_COMPOSITE_REDIRECT_AUTOMATIC);
        }
        syncServer();
        if (address_) {
            shmdt(address_);
        }
        xcb_disconnect(xcb_);
    }

    // A region of the root window.
    std::optional<QString> openRegion(const QRect& pixels)
    {
        region_ = pixels;
        initialSize_ = pixels.size();
        return prepare();
    }

    // Returns the reason for a failure, or nothing on success. The size found here is only the
    // starting size, since each grab asks for the current one.
    std::optional<QString> openWindow(xcb_window_t window)
    {
        window_ = window;
        Reply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(xcb_, xcb_get_geometry(xcb_, window), nullptr));
        if (!geometry) {
            return QStringLiteral("The window is gone.");
        }
        initialSize_ = QSize(geometry->width, geometry->height);
        if (!hasExtension(xcb_, &xcb_composite_id)) {
            return QStringLiteral("The X server has no Composite extension, so a window cannot be recorded.");
        }
        // Composite expects a client to announce its version before other requests; the answer
        // itself is not needed.
        Reply<xcb_composite_query_version_reply_t> version(
            xcb_composite_query_version_reply(xcb_, xcb_composite_query_version(xcb_, 0, 2), nullptr));
        // The top-level frame keeps the whole window's contents off screen while covered.
        const xcb_window_t frame = topLevel(window);
        // A refusal is not fatal: the recording goes on without redirection, and redirected_ stays
        // 0 so that the destructor does not undo what was never done.
        Reply<xcb_generic_error_t> error(xcb_request_check(
            xcb_, xcb_composite_redirect_window_checked(xcb_, frame, XCB_COMPOSITE_REDIRECT_AUTOMATIC)));
        if (!error) {
            redirected_ = frame;
        }
        return prepare();
    }

    QSize initialSize() const override { return initialSize_; }

    RecordingGrab grab(RecordingFrameView& frame) override
    {
        if (xcb_connection_has_error(xcb_)) {
            return RecordingGrab::gone;
        }
        // A window id of 0 means that this source was opened for a region.
        return window_ ? grabWindow(frame) : grabRegion(frame);
    }

private:
    // The checks common to both kinds of source, ending with the first shared segment. The frame
    // views and the cursor drawing treat a pixel as four bytes in BGRX order, so another byte
    // order, or 24-bit depth stored in anything but 32 bits, is refused here.
    std::optional<QString> prepare()
    {
        if (xcb_connection_has_error(xcb_)) {
            return QStringLiteral("The X display cannot be reached.");
        }
        if (!hasExtension(xcb_, &xcb_shm_id)) {
            return QStringLiteral("The X server cannot share memory with this program (no MIT-SHM).");
        }
        const xcb_setup_t* setup = xcb_get_setup(xcb_);
        if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST) {
            return QStringLiteral("This display's pixel format cannot be recorded.");
        }
        for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem; xcb_format_next(&it)) {
            if (it.data->depth == 24 && it.data->bits_per_pixel != 32) {
                return QStringLiteral("This display's pixel format cannot be recorded.");
            }
        }
        if (showsCursor_ && hasExtension(xcb_, &xcb_xfixes_id)) {
            Reply<xcb_xfixes_query_version_reply_t> v(
                xcb_xfixes_query_version_reply(xcb_, xcb_xfixes_query_version(xcb_, 4, 0), nullptr));
            // XFixes also wants its version asked for first. Without an answer the recording
            // simply has no cursor.
            cursorAvailable_ = static_cast<bool>(v);
        }
        if (!reserve(initialSize_)) {
            return QStringLiteral("Shared memory for the recording could not be set up.");
        }
        return std::nullopt;
    }

    // Climbs from parent to parent until the next one is the root, so a client window inside a
    // window manager's frame yields the frame. A failed query ends the climb at the last window
    // known, and 64 steps bound it.
    xcb_window_t topLevel(xcb_window_t window) const
    {
        xcb_window_t current = window;
        for (int depth = 0; depth < 64; ++depth) {
            Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(xcb_, xcb_query_tree(xcb_, current), nullptr));
            if (!tree || tree->parent == root_ || tree->parent == XCB_NONE) {
                return current;
            }
            current = tree->parent;
        }
        return current;
    }

    // Room for at least `size` BGRX pixels in a segment the server writes into.
    bool reserve(QSize size)
    {
        // At least one pixel each way, so the size is never zero. A 1920x1080 frame takes
        // 8,294,400 bytes.
        const std::size_t bytes = static_cast<std::size_t>(std::max(1, size.width()))
            * static_cast<std::size_t>(std::max(1, size.height())) * 4;
        // The segment only grows: a window that shrinks keeps using the larger one.
        if (bytes <= capacity_) {
            return true;
        }
        if (segment_) {
            xcb_shm_detach(xcb_, segment_);
            segment_ = 0;
            syncServer();
        }
        if (address_) {
            shmdt(address_);
            address_ = nullptr;
        }
        // Cleared before the new segment is tried, so that after a failure the next call allocates
        // again instead of relying on memory already released.
        capacity_ = 0;
        const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
        if (id < 0) {
            return false;
        }
        void* address = shmat(id, nullptr, 0);
        if (address == reinterpret_cast<void*>(-1)) {
            shmctl(id, IPC_RMID, nullptr);
            return false;
        }
        const xcb_shm_seg_t segment = xcb_generate_id(xcb_);
        Reply<xcb_generic_error_t> error(xcb_request_check(xcb_, xcb_shm_attach_checked(xcb_, segment, id, 0)));
        // The id is marked for removal as soon as the server has attached or refused. The memory
        // lives on until the last side detaches, and does not outlast the process if that ends
        // early.
        shmctl(id, IPC_RMID, nullptr);
        if (error) {
            shmdt(address);
            return false;
        }
        address_ = static_cast<std::uint8_t*>(address);
        segment_ = segment;
        capacity_ = bytes;
        return true;
    }

    // Reads `rect` of `drawable` into the segment; the X error code, 0 on success.
    std::uint8_t read(xcb_drawable_t drawable, const QRect& rect)
    {
        // Asking for the error here ties it to this request; otherwise it would go to the
        // connection's event queue.
        xcb_generic_error_t* raw = nullptr;
        Reply<xcb_shm_get_image_reply_t> reply(xcb_shm_get_image_reply(
            xcb_,
            xcb_shm_get_image(xcb_, drawable, static_cast<std::int16_t>(rect.x()), static_cast<std::int16_t>(rect.y()),
                              static_cast<std::uint16_t>(rect.width()), static_cast<std::uint16_t>(rect.height()), ~0u,
                              XCB_IMAGE_FORMAT_Z_PIXMAP, segment_, 0),
            &raw));
        Reply<xcb_generic_error_t> error(raw);
        if (error) {
            return error->error_code;
        }
        // Neither a reply nor an error means that the connection broke. It is reported as a lost
        // drawable, which the window path turns into gone.
        return reply ? 0 : badDrawable;
    }

    RecordingGrab grabRegion(RecordingFrameView& frame)
    {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(xcb_)).data;
        // The server refuses to read outside the root window, so only the visible part is asked
        // for. A region wholly outside ends the recording.
        const QRect visible = region_.intersected(QRect(0, 0, screen->width_in_pixels, screen->height_in_pixels));
        if (visible.isEmpty()) {
            return RecordingGrab::gone;
        }
        if (read(root_, visible) != 0) {
            return RecordingGrab::noFrame;
        }
        if (visible == region_) {
            frame = {address_, region_.width() * 4, region_.size()};
        } else {
            // Off-screen parts show black.
            padded_.assign(static_cast<std::size_t>(region_.width()) * region_.height() * 4, 0);
            // For a region at x = -100 with width 400, the visible part starts at 0 and is 300
            // wide, so the offset is 100. Each row of 300 pixels is then copied to column 100 of a
            // 400 pixel wide row.
            const QPoint offset = visible.topLeft() - region_.topLeft();
            for (int y = 0; y < visible.height(); ++y) {
                std::memcpy(padded_.data()
                                + (static_cast<std::size_t>(offset.y() + y) * region_.width() + offset.x()) * 4,
                            address_ + static_cast<std::size_t>(y) * visible.width() * 4,
                            static_cast<std::size_t>(visible.width()) * 4);
            }
            frame = {padded_.data(), region_.width() * 4, region_.size()};
        }
        addCursor(frame, region_.topLeft());
        return RecordingGrab::frame;
    }

    // Attributes and geometry are read anew each time, because the window may be resized, hidden
    // or destroyed between grabs.
    RecordingGrab grabWindow(RecordingFrameView& frame)
    {
        xcb_generic_error_t* raw = nullptr;
        Reply<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(xcb_, xcb_get_window_attributes(xcb_, window_), &raw));
        Reply<xcb_generic_error_t> attributesError(raw);
        if (!attributes) {
            return RecordingGrab::gone;
        }
        // A hidden or minimised window has no contents to read, but it may come back, so the
        // source stays usable.
        if (attributes->map_state != XCB_MAP_STATE_VIEWABLE) {
            return RecordingGrab::noFrame;
        }
        raw = nullptr;
        Reply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(xcb_, xcb_get_geometry(xcb_, window_), &raw));
        Reply<xcb_generic_error_t> geometryError(raw);
        if (!geometry) {
            return RecordingGrab::gone;
        }
        const QSize size(geometry->width, geometry->height);
        // This may replace the segment, so address_ must not be put into a view before it.
        if (size.isEmpty() || !reserve(size)) {
            return RecordingGrab::noFrame;
        }
        const std::uint8_t error = read(window_, QRect(QPoint(0, 0), size));
        // The window can vanish after its geometry was read. Other errors, such as a window that
        // shrank in between, cost only this frame.
        if (error == badWindow || error == badDrawable) {
            return RecordingGrab::gone;
        }
        if (error != 0) {
            return RecordingGrab::noFrame;
        }
        // The view points into the shared segment, so its pixels last only until the next grab or
        // the end of the source.
        frame = {address_, size.width() * 4, size};
        if (cursorAvailable_) {
            // The cursor's position comes in root coordinates, so the window's own place on the
            // root is needed to draw it. If that is unknown, the frame goes out without a cursor.
            Reply<xcb_translate_coordinates_reply_t> origin(
                xcb_translate_coordinates_reply(xcb_, xcb_translate_coordinates(xcb_, window_, root_, 0, 0), nullptr));
            if (origin) {
                addCursor(frame, QPoint(origin->dst_x, origin->dst_y));
            }
        }
        return RecordingGrab::frame;
    }

    void addCursor(RecordingFrameView& frame, QPoint origin)
    {
        if (!cursorAvailable_) {
            return;
        }
        Reply<xcb_xfixes_get_cursor_image_reply_t> cursor(
            xcb_xfixes_get_cursor_image_reply(xcb_, xcb_xfixes_get_cursor_image(xcb_), nullptr));
        if (!cursor) {
            return;
        }
        // The hot spot is the pixel of the image that lies under the pointer. With the pointer at
        // (500, 300), a hot spot of (4, 4) and an origin of (400, 200), the image starts at (96,
        // 96).
        const QPoint at(cursor->x - cursor->xhot - origin.x(), cursor->y - cursor->yhot - origin.y());
        // The view may point into the segment or the padded copy: both are ours to draw on.
        drawCursor(const_cast<std::uint8_t*>(frame.bgra), frame.stride, frame.size,
                   xcb_xfixes_get_cursor_image_cursor_image(cursor.get()), QSize(cursor->width, cursor->height), at);
    }

    void syncServer() { x11::sync(xcb_); }

    xcb_connection_t* xcb_;
    xcb_window_t root_;
    bool showsCursor_;
    bool cursorAvailable_ = false;
    QRect region_;
    xcb_window_t window_ = 0;
    // The frame window that the destructor must unredirect, or 0.
    xcb_window_t redirected_ = 0;
    QSize initialSize_;
    std::uint8_t* address_ = nullptr;
    xcb_shm_seg_t segment_ = 0;
    // Size in bytes of the attached segment, 0 while there is none.
    std::size_t capacity_ = 0;
    // Holds the frame for a region partly off screen, and is reused from one grab to the next.
    std::vector<std::uint8_t> padded_;
};

// Connects to the same display as Qt, then lets the given function prepare the source for a region
// or a window.
RecordingSourceResult open(bool showsCursor, const std::function<std::optional<QString>(XcbRecordingSource&)>& setUp)
{
    const auto shared = x11::qtConnection();
    if (!shared) {
        return RecordingSourceError{QStringLiteral("Recording needs an X11 session.")};
    }
    int screenNumber = 0;
    xcb_connection_t* xcb = xcb_connect(XDisplayString(shared->display), &screenNumber);
    if (xcb_connection_has_error(xcb)) {
        // xcb returns a connection object even when connecting failed, and it still has to be
        // released.
        xcb_disconnect(xcb);
        return RecordingSourceError{QStringLiteral("The X display cannot be reached.")};
    }
    auto source = std::make_unique<XcbRecordingSource>(xcb, shared->root, showsCursor);
    // On a problem the source is destroyed on return, and takes the connection and whatever was
    // set up with it.
    if (auto problem = setUp(*source)) {
        return RecordingSourceError{*problem};
    }
    return std::unique_ptr<RecordingSource>(std::move(source));
}

} // namespace

RecordingSourceResult X11RecordingCapture::openRegion(const QRect& pixels, bool showsCursor)
{
    if (pixels.isEmpty()) {
        return RecordingSourceError{QStringLiteral("The region is empty.")};
    }
    return open(showsCursor, [&](XcbRecordingSource& s) { return s.openRegion(pixels); });
}

RecordingSourceResult X11RecordingCapture::openWindow(WindowID window, bool showsCursor)
{
    return open(showsCursor, [&](XcbRecordingSource& s) { return s.openWindow(static_cast<xcb_window_t>(window)); });
}

} // namespace qm
