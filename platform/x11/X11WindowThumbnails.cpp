/*
 * Turns X11 windows into thumbnail images over a private xcb connection, with the blocking round
 * trips of listing and capturing done on a small worker pool. A listing climbs from client windows
 * to their top-level frames and reports the sizes of the viewable ones; a capture names one
 * frame's off-screen pixmap, reads its pixels and scales them down to the size asked for. Reads
 * try pooled shared memory first and fall back to an ordinary image reply. Jobs share the
 * connection through a shared_ptr and post their answers back to the owning object's thread.
 * Frames need redirection, by setRetainingContents or a compositing manager, before there is a
 * pixmap to name.
 */
#include "platform/x11/X11WindowThumbnails.hpp"
#include "platform/x11/XcbReply.hpp"

#include "platform/x11/X11Connection.hpp"

#include <X11/Xlib.h>
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <vector>
#include <xcb/composite.h>
#include <xcb/shm.h>

namespace qm {

namespace {

// Deeper nesting than any window manager's frames means something is wrong.
constexpr int maximumNesting = 16;
// Bounds the idle segments only; one lent to a read is out of the pool and not counted.
constexpr std::size_t maximumPooledSegments = 4;
// Shared memory kept after the last read, for the next burst of reads.
constexpr int keepSegmentsMs = 3000;

// A named pixmap keeps the frame's contents alive until it is freed.
struct PixmapGuard {
    xcb_connection_t* xcb;
    xcb_pixmap_t pixmap;
    // Takes ownership of the pixmap id, so build it only once the server has accepted the name.
    PixmapGuard(xcb_connection_t* c, xcb_pixmap_t p) : xcb(c), pixmap(p) { }
    PixmapGuard(const PixmapGuard&) = delete;
    PixmapGuard& operator=(const PixmapGuard&) = delete;
    ~PixmapGuard()
    {
        xcb_free_pixmap(xcb, pixmap);
        // xcb buffers requests; without the flush the free could sit unsent on an idle connection
        // while the server keeps the pixels.
        xcb_flush(xcb);
    }
};

} // namespace

// A connection of the thumbnails' own: the workers block on it, never on Qt's.
struct X11WindowThumbnails::Connection {
    // Shared memory both sides keep attached between reads: a fresh segment costs a round
    // trip and a page fault per page on its first use.
    struct Segment {
        // The server's handle for the segment; `address` is where the same memory is mapped in
        // this process.
        xcb_shm_seg_t id = 0;
        void* address = nullptr;
        // The rounded-up capacity, which may exceed the bytes of the image being read.
        std::size_t size = 0;
    };

    xcb_connection_t* xcb = nullptr;
    xcb_window_t root = 0;
    bool composite = false;
    // Atomic because one worker may clear it in takeSegment while others are testing it.
    mutable std::atomic<bool> shm{false}; // off for good after the first refusal
    bool leastSignificantByteFirst = true;
    // Filled by the constructor before any worker sees the connection, so later reads need no
    // lock.
    std::map<std::uint8_t, std::uint8_t> bitsPerPixel; // by depth
    mutable std::mutex poolMutex;
    mutable std::vector<Segment> pool; // attached and idle

    Connection() = default;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection()
    {
        // Closing also ends the redirection this connection asked for.
        if (xcb) {
            // Must come before the disconnect, since releasing a segment sends a detach request on
            // this connection.
            drainPool();
            xcb_disconnect(xcb);
        }
    }

    bool ok(xcb_void_cookie_t cookie) const
    {
        // Waits for the server's verdict, a full round trip. The cookie must come from a
        // `_checked` request; errors of unchecked ones go to the event queue instead.
        Reply<xcb_generic_error_t> error(xcb_request_check(xcb, cookie));
        return !error;
    }

    // The client's top-level ancestor: the window manager's frame around it (the
    // client itself when nothing reparents it); 0 when the window is gone.
    xcb_window_t frameOf(xcb_window_t window) const
    {
        // Costs one round trip a level. With client A inside frame B on the root, the first pass
        // moves from A to B, and the second finds B's parent is the root and returns B.
        for (int level = 0; level < maximumNesting; ++level) {
            Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(xcb, xcb_query_tree(xcb, window), nullptr));
            if (!tree || window == root) {
                return 0;
            }
            if (tree->parent == root) {
                return window;
            }
            window = tree->parent;
        }
        return 0;
    }

    // The frames of many windows, one round trip a level of nesting.
    std::vector<xcb_window_t> framesOf(const QList<WindowID>& windows) const
    {
        std::vector<xcb_window_t> current;
        current.reserve(static_cast<std::size_t>(windows.size()));
        for (WindowID w : windows) {
            // An id beyond 32 bits would be cut down to some other window's id; 0 marks it as
            // having no frame.
            current.push_back(w <= UINT32_MAX ? static_cast<xcb_window_t>(w) : 0);
        }
        // Results keep the positions of the input, and an entry stays 0 if its window is gone,
        // invalid or nested too deeply.
        std::vector<xcb_window_t> frames(current.size(), 0);
        // True while an entry is still climbing towards the root.
        std::vector<bool> open(current.size(), true);
        for (int level = 0; level < maximumNesting; ++level) {
            std::vector<std::pair<std::size_t, xcb_query_tree_cookie_t>> asked;
            for (std::size_t i = 0; i < current.size(); ++i) {
                if (open[i] && current[i] != 0 && current[i] != root) {
                    // All queries of a level are sent before the first reply is awaited, which is
                    // what makes a level cost a single round trip.
                    asked.emplace_back(i, xcb_query_tree(xcb, current[i]));
                } else {
                    open[i] = false;
                }
            }
            if (asked.empty()) {
                break;
            }
            for (const auto& [i, cookie] : asked) {
                Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(xcb, cookie, nullptr));
                if (!tree) {
                    open[i] = false;
                } else if (tree->parent == root) {
                    frames[i] = current[i];
                    open[i] = false;
                } else {
                    current[i] = tree->parent;
                }
            }
        }
        return frames;
    }

    // A drawable's pixels as an image that may point into `keep` (which must outlive it).
    QImage read(xcb_drawable_t drawable, int width, int height, std::uint8_t depth, std::shared_ptr<void>& keep) const
    {
        // The bytes go to QImage unconverted, so only 32-bit pixels, least significant byte first,
        // are accepted. Depth 24 passes when the server pads it to 32 bits.
        const auto bpp = bitsPerPixel.find(depth);
        if ((depth != 24 && depth != 32) || bpp == bitsPerPixel.end() || bpp->second != 32
            || !leastSignificantByteFirst) {
            return {};
        }
        const QImage::Format format = depth == 32 ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
        // Widened before multiplying, as large dimensions could overflow an int. An 800 by 600
        // image needs 1,920,000 bytes.
        const std::size_t bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
        if (shm) {
            if (QImage image = readShared(drawable, width, height, format, bytes, keep); !image.isNull()) {
                return image;
            }
        }
        auto* reply = xcb_get_image_reply(xcb,
                                          xcb_get_image(xcb, XCB_IMAGE_FORMAT_Z_PIXMAP, drawable, 0, 0,
                                                        static_cast<std::uint16_t>(width),
                                                        static_cast<std::uint16_t>(height), ~0u),
                                          nullptr);
        // Replacing the owner also runs the previous deleter, so a segment left here by a failed
        // shared read returns to the pool.
        keep.reset(reply, FreeDeleter());
        // A reply shorter than the image would let QImage read past its end.
        if (!reply || static_cast<std::size_t>(xcb_get_image_data_length(reply)) < bytes) {
            return {};
        }
        return QImage(xcb_get_image_data(reply), width, height, width * 4, format);
    }

    // Hands out the smallest idle segment that is large enough, or creates one. The caller owns it
    // until giveBack; nullopt sends the read down the ordinary path.
    std::optional<Segment> takeSegment(std::size_t bytes) const
    {
        {
            // The lock covers just the search, so other workers aren't held up while a new segment
            // is created and attached.
            const std::lock_guard lock(poolMutex);
            auto best = pool.end();
            for (auto it = pool.begin(); it != pool.end(); ++it) {
                if (it->size >= bytes && (best == pool.end() || it->size < best->size)) {
                    best = it;
                }
            }
            if (best != pool.end()) {
                const Segment found = *best;
                pool.erase(best);
                return found;
            }
        }
        constexpr std::size_t granule = 1 << 20;
        // Rounds up to whole mebibytes so that windows of similar size can reuse a segment:
        // 1,920,000 bytes become 2,097,152.
        const std::size_t size = (bytes + granule - 1) / granule * granule;
        const int id = shmget(IPC_PRIVATE, size, IPC_CREAT | 0600);
        if (id < 0) {
            return std::nullopt;
        }
        void* address = shmat(id, nullptr, 0);
        // shmat reports failure as -1, not as null.
        if (address == reinterpret_cast<void*>(-1)) {
            shmctl(id, IPC_RMID, nullptr);
            return std::nullopt;
        }
        const xcb_shm_seg_t segment = xcb_generate_id(xcb);
        // Waiting for the answer settles the server's attach before the id is removed below. The
        // final 0 asks for a writable mapping, since the server writes the pixels.
        const bool attached = ok(xcb_shm_attach_checked(xcb, segment, static_cast<std::uint32_t>(id), 0));
        // Removed now, freed when both sides have let go: nothing leaks if we die.
        shmctl(id, IPC_RMID, nullptr);
        if (!attached) {
            shmdt(address);
            shm = false; // a remote server cannot share memory
            return std::nullopt;
        }
        return Segment{segment, address, size};
    }

    void giveBack(const Segment& segment) const
    {
        const std::lock_guard lock(poolMutex);
        pool.push_back(segment);
        // Four reads at a time need four segments; odd sizes beyond that go.
        while (pool.size() > maximumPooledSegments) {
            // Dropping the smallest keeps the segments that fit the most requests. With 2, 4, 8
            // and 8 MiB idle, returning a 4 MiB one releases the 2 MiB one.
            auto smallest = std::min_element(pool.begin(), pool.end(),
                                             [](const Segment& a, const Segment& b) { return a.size < b.size; });
            release(*smallest);
            pool.erase(smallest);
        }
    }

    // Takes no lock: giveBack and drainPool call it with poolMutex held, and locking that again
    // would deadlock.
    void release(const Segment& segment) const
    {
        xcb_shm_detach(xcb, segment.id);
        // Sends the detach at once; until the server lets go too, the memory is not freed.
        xcb_flush(xcb);
        shmdt(segment.address);
    }

    // Gives every idle segment back to the system.
    void drainPool() const
    {
        // Can run while workers are reading: their segments are out of the pool, so they stay
        // attached and come back to it later.
        const std::lock_guard lock(poolMutex);
        for (const Segment& segment : pool) {
            release(segment);
        }
        pool.clear();
    }

    QImage readShared(xcb_drawable_t drawable, int width, int height, QImage::Format format, std::size_t bytes,
                      std::shared_ptr<void>& keep) const
    {
        const std::optional<Segment> segment = takeSegment(bytes);
        if (!segment) {
            return {};
        }
        // Set before the request so that every return from here on gives the segment back. The
        // deleter holds a bare `this`, so `keep` must be dropped before the connection is
        // destroyed.
        keep = std::shared_ptr<void>(segment->address, [this, s = *segment](void*) { giveBack(s); });
        // The reply carries no pixels; its arrival tells that the server has finished writing them
        // into the segment.
        Reply<xcb_shm_get_image_reply_t> reply(xcb_shm_get_image_reply(
            xcb,
            xcb_shm_get_image(xcb, drawable, 0, 0, static_cast<std::uint16_t>(width),
                              static_cast<std::uint16_t>(height), ~0u, XCB_IMAGE_FORMAT_Z_PIXMAP, segment->id, 0),
            nullptr));
        if (!reply) {
            return {};
        }
        return QImage(static_cast<uchar*>(segment->address), width, height, width * 4, format);
    }

    QImage capture(WindowID window, QSize size) const
    {
        if (!composite || window == 0 || window > UINT32_MAX || size.isEmpty()) {
            return {};
        }
        // Naming needs the top-level window, because redirection applies to the root's direct
        // children.
        const xcb_window_t frame = frameOf(static_cast<xcb_window_t>(window));
        if (frame == 0) {
            return {};
        }
        // Fails for an unmapped (minimised) frame, which has no contents to name.
        const xcb_pixmap_t pixmap = xcb_generate_id(xcb);
        if (!ok(xcb_composite_name_window_pixmap_checked(xcb, frame, pixmap))) {
            return {};
        }
        const PixmapGuard named(xcb, pixmap);
        // Asks the pixmap rather than the window: a resize in the meantime gives the window a new
        // pixmap, while the named one keeps its size.
        Reply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(xcb, xcb_get_geometry(xcb, pixmap), nullptr));
        if (!geometry || geometry->width == 0 || geometry->height == 0) {
            return {};
        }
        // Declared before `full` so that it is destroyed after it; `full` points into this memory.
        std::shared_ptr<void> keep;
        const QImage full = read(pixmap, geometry->width, geometry->height, geometry->depth, keep);
        if (full.isNull()) {
            return {};
        }
        // A frame that fits keeps its own size (copied: `full` lies in memory given back):
        // scaled up it would only take more memory, and the card scales as it draws.
        const bool fits = full.width() <= size.width() && full.height() <= size.height();
        // For a 400 by 400 limit, a 1600 by 1200 frame becomes 400 by 300, while a 300 by 200 one
        // stays as it is.
        QImage scaled = fits ? full.copy() : full.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        if (scaled.format() == QImage::Format_RGB32) {
            // The unused byte of a 24-bit visual is whatever the server left there.
            for (int y = 0; y < scaled.height(); ++y) {
                auto* line = reinterpret_cast<std::uint32_t*>(scaled.scanLine(y));
                for (int x = 0; x < scaled.width(); ++x) {
                    // Makes each pixel opaque, so 0x00123456 becomes 0xff123456. Depth 32 images
                    // skip this because their top byte is real alpha.
                    line[x] |= 0xff000000u;
                }
            }
        }
        return scaled;
    }

    WindowThumbnails::Content content(const QList<WindowID>& windows) const
    {
        WindowThumbnails::Content result;
        const std::vector<xcb_window_t> frames = framesOf(windows);
        std::vector<std::pair<xcb_get_window_attributes_cookie_t, xcb_get_geometry_cookie_t>> asked;
        asked.reserve(frames.size());
        for (xcb_window_t frame : frames) {
            // Frames of 0 are asked about too, which keeps `asked` in step with `frames`; their
            // replies are collected below and then discarded.
            asked.emplace_back(xcb_get_window_attributes(xcb, frame), xcb_get_geometry(xcb, frame));
        }
        for (std::size_t i = 0; i < frames.size(); ++i) {
            Reply<xcb_get_window_attributes_reply_t> attributes(
                xcb_get_window_attributes_reply(xcb, asked[i].first, nullptr));
            Reply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(xcb, asked[i].second, nullptr));
            // Viewable means that the frame and its ancestors are mapped, so minimised windows
            // whose frame is unmapped are left out.
            if (frames[i] != 0 && attributes && geometry && attributes->map_state == XCB_MAP_STATE_VIEWABLE) {
                result.insert(windows[static_cast<qsizetype>(i)], QSize(geometry->width, geometry->height));
            }
        }
        return result;
    }
};

// Any early return leaves connection_ null, and the object then answers with empty results. A
// half-built connection is closed by its own destructor.
X11WindowThumbnails::X11WindowThumbnails(QObject* parent) : WindowThumbnails(parent)
{
    workers_.setMaxThreadCount(4);
    releaseMemory_.setSingleShot(true);
    releaseMemory_.setInterval(keepSegmentsMs);
    connect(&releaseMemory_, &QTimer::timeout, this, [this] {
        if (connection_) {
            connection_->drainPool();
        }
    });
    const auto qt = x11::qtConnection();
    if (!qt) {
        return;
    }
    auto c = std::make_shared<Connection>();
    int screen = 0;
    // Opens the display Qt uses, but through a separate connection; `screen` receives the default
    // screen's number.
    c->xcb = xcb_connect(DisplayString(qt->display), &screen);
    if (!c->xcb || xcb_connection_has_error(c->xcb)) {
        return;
    }
    const xcb_setup_t* setup = xcb_get_setup(c->xcb);
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(setup);
    // The iterator can't be indexed, so it is stepped: screen 0 takes no step, screen 1 takes one.
    for (int i = 0; i < screen && screens.rem > 0; ++i) {
        xcb_screen_next(&screens);
    }
    if (screens.rem == 0) {
        return;
    }
    c->root = screens.data->root;
    c->leastSignificantByteFirst = setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST;
    for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem > 0; xcb_format_next(&f)) {
        c->bitsPerPixel[f.data->depth] = f.data->bits_per_pixel;
    }
    if (const auto* ext = xcb_get_extension_data(c->xcb, &xcb_composite_id); ext && ext->present) {
        // NameWindowPixmap came with version 0.2.
        Reply<xcb_composite_query_version_reply_t> version(
            xcb_composite_query_version_reply(c->xcb, xcb_composite_query_version(c->xcb, 0, 4), nullptr));
        // Versions 0.2 and 1.0 pass, 0.1 does not.
        c->composite = version && (version->major_version > 0 || version->minor_version >= 2);
    }
    if (const auto* ext = xcb_get_extension_data(c->xcb, &xcb_shm_id); ext && ext->present) {
        Reply<xcb_shm_query_version_reply_t> version(
            xcb_shm_query_version_reply(c->xcb, xcb_shm_query_version(c->xcb), nullptr));
        // Any answer enables shared memory for now; the first real attach may still turn it off.
        c->shm = static_cast<bool>(version);
    }
    // Published last, fully set up, so the jobs can read its plain fields without locking.
    connection_ = std::move(c);
}

// Running jobs use this object as the receiver of their answers, so it must outlast them.
X11WindowThumbnails::~X11WindowThumbnails()
{
    // Pending answers are posted to this object and die with it.
    workers_.waitForDone();
}

bool X11WindowThumbnails::isAvailable() const { return connection_ && connection_->composite; }

void X11WindowThumbnails::setRetainingContents(bool retaining)
{
    if (retaining == retaining_ || !isAvailable()) {
        return;
    }
    // Records what was last asked for, so repeated calls send nothing; the server's verdict is not
    // kept.
    retaining_ = retaining;
    xcb_connection_t* xcb = connection_->xcb;
    // Automatic redirection: the server still draws the screen itself, each frame now
    // from a pixmap of its own. A compositing manager's manual redirection stays.
    const auto cookie = retaining
        ? xcb_composite_redirect_subwindows_checked(xcb, connection_->root, XCB_COMPOSITE_REDIRECT_AUTOMATIC)
        : xcb_composite_unredirect_subwindows_checked(xcb, connection_->root, XCB_COMPOSITE_REDIRECT_AUTOMATIC);
    (void)connection_->ok(cookie);
}

void X11WindowThumbnails::fetchContent(const QList<WindowID>& windows, ContentHandler done)
{
    // The job's own reference keeps the connection alive for as long as it runs.
    std::shared_ptr<Connection> c = connection_;
    workers_.start([this, c, windows, done = std::move(done)]() mutable {
        // Without Composite the handler still gets its call, with empty content, and through the
        // event queue rather than from inside this function.
        Content content = c && c->composite ? c->content(windows) : Content();
        QMetaObject::invokeMethod(
            this, [done = std::move(done), content = std::move(content)] { done(content); }, Qt::QueuedConnection);
    });
}

void X11WindowThumbnails::capture(WindowID window, QSize size, ImageHandler done)
{
    std::shared_ptr<Connection> c = connection_;
    workers_.start([this, c, window, size, done = std::move(done)]() mutable {
        QImage image = c ? c->capture(window, size) : QImage();
        QMetaObject::invokeMethod(
            this,
            [this, done = std::move(done), image = std::move(image)] {
                // Started here because a QTimer must be started from its own thread. Each answer
                // restarts the wait: with answers at 0, 1000 and 2500 ms, the pool is drained at
                // about 5500 ms.
                releaseMemory_.start();
                done(image);
            },
            Qt::QueuedConnection);
    });
}

} // namespace qm
