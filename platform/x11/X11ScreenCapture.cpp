/*
 * Lists the displays and takes still images of them or of a window's area. Every image is read
 * from the root window: the wanted rectangle is clipped to the screen, fetched through shared
 * memory where possible and over the connection otherwise, then converted to Qt's 32-bit format.
 * Displays come from RandR monitors and are matched with Qt's screens, which supply the logical
 * frame and the scale. Without a connection the results are empty.
 */
#include "platform/x11/X11ScreenCapture.hpp"
#include "platform/x11/XcbReply.hpp"

#include <QGuiApplication>
#include <QScreen>
#include <QtEndian>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/randr.h>
#include <xcb/shm.h>

namespace qm {

namespace {

const xcb_screen_t* rootScreen(xcb_connection_t* xcb, xcb_window_t root)
{
    for (auto it = xcb_setup_roots_iterator(xcb_get_setup(xcb)); it.rem; xcb_screen_next(&it)) {
        if (it.data->root == root) {
            return it.data;
        }
    }
    return nullptr;
}

// Finds the visual behind the root window, whose colour masks the conversion needs. Null if no
// depth lists it.
const xcb_visualtype_t* rootVisual(const xcb_screen_t* screen)
{
    for (auto d = xcb_screen_allowed_depths_iterator(screen); d.rem; xcb_depth_next(&d)) {
        for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v)) {
            if (v.data->visual_id == screen->root_visual) {
                return v.data;
            }
        }
    }
    return nullptr;
}

// How the server lays out images of this depth in memory: bits per pixel and row padding, which do
// not follow from the depth itself.
const xcb_format_t* pixmapFormat(xcb_connection_t* xcb, int depth)
{
    const xcb_setup_t* setup = xcb_get_setup(xcb);
    for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem; xcb_format_next(&it)) {
        if (it.data->depth == depth) {
            return it.data;
        }
    }
    return nullptr;
}

QString atomName(xcb_connection_t* xcb, xcb_atom_t atom)
{
    Reply<xcb_get_atom_name_reply_t> reply(xcb_get_atom_name_reply(xcb, xcb_get_atom_name(xcb, atom), nullptr));
    if (!reply) {
        return {};
    }
    // The name in the reply is not terminated by a zero, so its length must be passed along.
    return QString::fromUtf8(xcb_get_atom_name_name(reply.get()), xcb_get_atom_name_name_length(reply.get()));
}

bool hasRandrMonitors(xcb_connection_t* xcb)
{
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(xcb, &xcb_randr_id);
    // Checked first because xcb shuts the whole connection down when a request is made for an
    // extension the server lacks.
    if (!ext || !ext->present) {
        return false;
    }
    Reply<xcb_randr_query_version_reply_t> version(
        xcb_randr_query_version_reply(xcb, xcb_randr_query_version(xcb, 1, 5), nullptr));
    // The monitor list came with RandR 1.5. The minor number counts only within major version 1,
    // so a 2.0 would pass too.
    return version && (version->major_version > 1 || version->minor_version >= 5);
}

// The Qt screen that shows the same monitor: by name, else by its top-left corner
// (Qt keeps a screen's origin in device pixels and scales only its size).
const QScreen* qtScreenFor(const QString& name, const QRect& pixels)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    for (const QScreen* screen : screens) {
        if (screen->name() == name) {
            return screen;
        }
    }
    for (const QScreen* screen : screens) {
        if (screen->geometry().topLeft() == pixels.topLeft()) {
            return screen;
        }
    }
    return nullptr;
}

CaptureDisplay makeDisplay(std::uint32_t id, const QString& name, const QRect& pixels)
{
    // Without a matching Qt screen the logical frame equals the pixel frame, at a ratio of 1.
    CaptureDisplay display{id, name, pixels, pixels, 1};
    if (const QScreen* screen = qtScreenFor(name, pixels)) {
        display.frame = screen->geometry();
        display.pixelRatio = screen->devicePixelRatio();
    }
    return display;
}

// The value of `bits` under `mask`, spread to 0..255.
int channel(std::uint32_t pixel, std::uint32_t mask)
{
    if (mask == 0) {
        return 0;
    }
    const int shift = std::countr_zero(mask);
    const std::uint32_t max = mask >> shift;
    // For the green of a 16-bit pixel the mask is 0x7E0, so the shift is 5 and the maximum 63; a
    // value of 32 becomes 32 * 255 / 63 = 129.
    return static_cast<int>(((pixel & mask) >> shift) * 255u / max);
}

} // namespace

// Shared memory is tried only if the server answers the version query; off X11 the connection
// stays empty and the other methods check for that.
X11ScreenCapture::X11ScreenCapture() : connection_(x11::qtConnection())
{
    if (!connection_) {
        return;
    }
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(connection_->xcb, &xcb_shm_id);
    if (ext && ext->present) {
        Reply<xcb_shm_query_version_reply_t> version(
            xcb_shm_query_version_reply(connection_->xcb, xcb_shm_query_version(connection_->xcb), nullptr));
        sharedMemory_ = static_cast<bool>(version);
    }
}

QList<CaptureDisplay> X11ScreenCapture::displays() const
{
    QList<CaptureDisplay> result;
    if (!connection_) {
        return result;
    }
    xcb_connection_t* xcb = connection_->xcb;
    if (hasRandrMonitors(xcb)) {
        Reply<xcb_randr_get_monitors_reply_t> reply(
            xcb_randr_get_monitors_reply(xcb, xcb_randr_get_monitors(xcb, connection_->root, 1), nullptr));
        if (reply) {
            for (auto it = xcb_randr_get_monitors_monitors_iterator(reply.get()); it.rem;
                 xcb_randr_monitor_info_next(&it)) {
                const xcb_randr_monitor_info_t* m = it.data;
                const int outputs = xcb_randr_monitor_info_outputs_length(m);
                // The first output's id identifies the monitor. One without outputs falls back on
                // its name atom.
                const std::uint32_t id = outputs > 0 ? xcb_randr_monitor_info_outputs(m)[0] : m->name;
                CaptureDisplay display =
                    makeDisplay(id, atomName(xcb, m->name), QRect(m->x, m->y, m->width, m->height));
                // The primary monitor goes to the front; the others keep the server's order.
                if (m->primary) {
                    result.prepend(display);
                } else {
                    result.append(display);
                }
            }
        }
    }
    // Also reached when the monitor request failed or listed nothing.
    if (result.isEmpty()) {
        // Without monitors the root window is the one display.
        if (const xcb_screen_t* screen = rootScreen(xcb, connection_->root)) {
            result.append(makeDisplay(0, QString(), QRect(0, 0, screen->width_in_pixels, screen->height_in_pixels)));
        }
    }
    return result;
}

// The list is fetched anew for each lookup, so an id whose monitor has gone gives no value.
std::optional<CaptureDisplay> X11ScreenCapture::display(std::uint32_t displayID) const
{
    for (const CaptureDisplay& d : displays()) {
        if (d.id == displayID) {
            return d;
        }
    }
    return std::nullopt;
}

QImage X11ScreenCapture::snapshot(std::uint32_t displayID)
{
    const auto d = display(displayID);
    return d ? readRoot(d->pixelFrame) : QImage();
}

// The rectangle's corner is in logical units relative to the display, while the size of the result
// is outputSize in pixels; the rectangle's own size is not used.
QImage X11ScreenCapture::capture(std::uint32_t displayID, const QRectF& localRect, QSize outputSize)
{
    const auto d = display(displayID);
    if (!d || outputSize.isEmpty()) {
        return {};
    }
    const qreal r = d->pixelRatio;
    // At a ratio of 1.5 a local x of 100.5 gives 150.75, rounded to 151 and added to the display's
    // left edge.
    const QRect pixels(d->pixelFrame.x() + static_cast<int>(std::round(localRect.x() * r)),
                       d->pixelFrame.y() + static_cast<int>(std::round(localRect.y() * r)), outputSize.width(),
                       outputSize.height());
    // At the display's edge the clipped part can be smaller than asked for. It is then stretched
    // below, so that any image returned has exactly outputSize.
    QImage image = readRoot(pixels.intersected(d->pixelFrame));
    if (image.isNull() || image.size() == outputSize) {
        return image;
    }
    return image.scaled(outputSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QImage X11ScreenCapture::windowImage(WindowID window)
{
    if (!connection_) {
        return {};
    }
    // The window's rectangle is read from the root, so the image shows whatever is on screen
    // there, including other windows above it.
    const auto rect = x11::rootGeometry(connection_->xcb, static_cast<xcb_window_t>(window));
    return rect ? readRoot(*rect) : QImage();
}

QImage X11ScreenCapture::readRoot(const QRect& pixels)
{
    if (!connection_) {
        return {};
    }
    const xcb_screen_t* screen = rootScreen(connection_->xcb, connection_->root);
    if (!screen) {
        return {};
    }
    // The server rejects a read that reaches outside the root, so the image may be smaller than
    // the rectangle asked for.
    const QRect clipped = pixels.intersected(QRect(0, 0, screen->width_in_pixels, screen->height_in_pixels));
    if (clipped.isEmpty()) {
        return {};
    }
    // A null image from the shared path is not final: the same rectangle is then read over the
    // connection.
    if (sharedMemory_) {
        if (QImage image = readShared(clipped); !image.isNull()) {
            return image;
        }
    }
    return readPlain(clipped);
}

QImage X11ScreenCapture::readShared(const QRect& pixels)
{
    xcb_connection_t* xcb = connection_->xcb;
    const xcb_screen_t* screen = rootScreen(xcb, connection_->root);
    const xcb_format_t* format = pixmapFormat(xcb, screen->root_depth);
    if (!format) {
        return {};
    }
    // Rows are padded to whole units of scanline_pad bits. At 101 pixels of 16 bits and a pad of
    // 32, 1616 bits round up to 1632, or 204 bytes. The conversion computes the same stride and
    // must stay in step with this.
    const std::size_t stride =
        ((static_cast<std::size_t>(pixels.width()) * format->bits_per_pixel + format->scanline_pad - 1)
         / format->scanline_pad)
        * format->scanline_pad / 8;
    const std::size_t bytes = stride * static_cast<std::size_t>(pixels.height());
    const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (id < 0) {
        return {};
    }
    // This side only reads; the server attaches for writing, which is the 0 passed below.
    void* address = shmat(id, nullptr, SHM_RDONLY);
    if (address == reinterpret_cast<void*>(-1)) {
        shmctl(id, IPC_RMID, nullptr);
        return {};
    }
    const xcb_shm_seg_t segment = xcb_generate_id(xcb);
    Reply<xcb_generic_error_t> attachError(xcb_request_check(xcb, xcb_shm_attach_checked(xcb, segment, id, 0)));
    // Attached (or refused): the segment goes once both sides let go of it.
    shmctl(id, IPC_RMID, nullptr);
    QImage image;
    if (!attachError) {
        xcb_generic_error_t* rawError = nullptr;
        Reply<xcb_shm_get_image_reply_t> reply(xcb_shm_get_image_reply(
            xcb,
            xcb_shm_get_image(xcb, connection_->root, static_cast<std::int16_t>(pixels.x()),
                              static_cast<std::int16_t>(pixels.y()), static_cast<std::uint16_t>(pixels.width()),
                              static_cast<std::uint16_t>(pixels.height()), ~0u, XCB_IMAGE_FORMAT_Z_PIXMAP, segment, 0),
            &rawError));
        Reply<xcb_generic_error_t> error(rawError);
        if (reply && !error) {
            // The conversion copies the pixels, so the image outlives the segment unmapped below.
            image = convert(static_cast<const std::uint8_t*>(address), pixels.width(), pixels.height(), reply->depth);
        }
        xcb_shm_detach(xcb, segment);
        // Waits for the server to take the detach before this side lets go of the memory.
        x11::sync(xcb);
    } else {
        // A server on another machine cannot share memory with us.
        sharedMemory_ = false;
    }
    shmdt(address);
    return image;
}

// The pixels travel inside the reply, so they must be converted before it is freed on return.
QImage X11ScreenCapture::readPlain(const QRect& pixels)
{
    xcb_connection_t* xcb = connection_->xcb;
    xcb_generic_error_t* rawError = nullptr;
    Reply<xcb_get_image_reply_t> reply(xcb_get_image_reply(
        xcb,
        xcb_get_image(xcb, XCB_IMAGE_FORMAT_Z_PIXMAP, connection_->root, static_cast<std::int16_t>(pixels.x()),
                      static_cast<std::int16_t>(pixels.y()), static_cast<std::uint16_t>(pixels.width()),
                      static_cast<std::uint16_t>(pixels.height()), ~0u),
        &rawError));
    Reply<xcb_generic_error_t> error(rawError);
    if (!reply || error) {
        return {};
    }
    return convert(xcb_get_image_data(reply.get()), pixels.width(), pixels.height(), reply->depth);
}

// Copies server pixels into a new opaque image. The depth comes from the reply and selects the
// memory layout, while the colour masks come from the root's visual. Layouts other than 16 or 32
// bits per pixel give a null image.
QImage X11ScreenCapture::convert(const std::uint8_t* data, int width, int height, int depth) const
{
    xcb_connection_t* xcb = connection_->xcb;
    const xcb_screen_t* screen = rootScreen(xcb, connection_->root);
    const xcb_visualtype_t* visual = screen ? rootVisual(screen) : nullptr;
    const xcb_format_t* format = pixmapFormat(xcb, depth);
    if (!visual || !format || (format->bits_per_pixel != 32 && format->bits_per_pixel != 16)) {
        return {};
    }
    const int bpp = format->bits_per_pixel;
    const std::size_t stride =
        ((static_cast<std::size_t>(width) * bpp + format->scanline_pad - 1) / format->scanline_pad)
        * format->scanline_pad / 8;
    const bool littleEndian = xcb_get_setup(xcb)->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST;
    // True when the server's pixels already have the layout of Qt's, so that whole words can be
    // copied without taking the channels apart.
    const bool plain = bpp == 32 && littleEndian && visual->red_mask == 0xff0000u && visual->green_mask == 0xff00u
        && visual->blue_mask == 0xffu;
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull()) {
        return {};
    }
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = data + stride * static_cast<std::size_t>(y);
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        if (plain) {
            const auto* in = reinterpret_cast<const std::uint32_t*>(row);
            for (int x = 0; x < width; ++x) {
                // The top byte carries no colour here, so it is set to opaque.
                out[x] = qFromLittleEndian(in[x]) | 0xff000000u;
            }
            continue;
        }
        for (int x = 0; x < width; ++x) {
            std::uint32_t pixel = 0;
            if (bpp == 32) {
                // Put together in the server's byte order, whatever this machine's own is, so that
                // the masks apply to the value.
                pixel = littleEndian ? qFromLittleEndian<std::uint32_t>(row + 4 * x)
                                     : qFromBigEndian<std::uint32_t>(row + 4 * x);
            } else {
                pixel = littleEndian ? qFromLittleEndian<std::uint16_t>(row + 2 * x)
                                     : qFromBigEndian<std::uint16_t>(row + 2 * x);
            }
            out[x] = qRgb(channel(pixel, visual->red_mask), channel(pixel, visual->green_mask),
                          channel(pixel, visual->blue_mask));
        }
    }
    return image;
}

} // namespace qm
