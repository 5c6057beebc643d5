/*
 * Reads and changes the state of windows on an X display through xcb, over the connection Qt
 * already has. Queries go out as requests whose replies are collected later, so that a listing of
 * many windows waits for few round trips. Changes are mostly client messages to the root window,
 * which the window manager carries out in its own time; success there means the server took the
 * message, not that the window has changed. Sizes and positions are given for the outer frame and
 * converted with the frame extents, so a maximised window should go through
 * leaveMaximizedAndFullScreen before it is resized or moved. The active-window atom and the scaled
 * icons of the latest listing are kept between calls.
 */
#include "platform/x11/X11WindowServer.hpp"
#include "platform/x11/XcbReply.hpp"

#include "platform/ProcessStartTime.hpp"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <unistd.h>
#include <vector>

namespace qm {

namespace {

// _NET_MOVERESIZE_WINDOW flags: bits 8-11 say which values are given, 12-13 the source.
constexpr std::uint32_t northWestGravity = 1;
constexpr std::uint32_t moveResizeX = 1u << 8;
constexpr std::uint32_t moveResizeY = 1u << 9;
constexpr std::uint32_t moveResizeWidth = 1u << 10;
constexpr std::uint32_t moveResizeHeight = 1u << 11;
// Requests from a pager or tiling tool, not from the application itself.
constexpr std::uint32_t sourceTool = 2;
constexpr std::uint32_t sourceShift = 12;
constexpr std::uint32_t stateRemove = 0;

// WM_NORMAL_HINTS flags.
constexpr std::uint32_t hintMinSize = 1u << 4;
constexpr std::uint32_t hintMaxSize = 1u << 5;

// How long an un-maximise may take to reach the window's state before we move it anyway:
// a window manager on a busy machine may take a few hundred milliseconds, and a size
// worked out before it has acted comes out too large by the decorations it gives back.
constexpr int stateSettleMs = 1000;
// How long to wait for the decorations to follow a state change.
constexpr int extentsSettleMs = 50;
// How deep in its top-level a client may lie (window managers nest it in a frame, some
// in a frame within a frame).
constexpr int maxFrameDepth = 4;

QString localHostName()
{
    // Zeroed and passed one byte short, so the name ends in a NUL even when gethostname cuts it
    // off.
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0) {
        return {};
    }
    return QString::fromLocal8Bit(name);
}

// A property request sent now and read later, so that one window's properties cost a
// single round trip.
class PendingProperty {
public:
    // The length counts 4-byte units: the default 1024 reads at most 4096 bytes, and a longer
    // value is cut there.
    PendingProperty(xcb_connection_t* xcb, xcb_window_t window, xcb_atom_t property, xcb_atom_t type,
                    std::uint32_t longLength = 1024)
        : xcb_(xcb), cookie_(xcb_get_property(xcb, 0, window, property, type, 0, longLength))
    { }
    ~PendingProperty()
    {
        // A reply nobody fetches would stay queued in xcb for as long as the connection lives.
        if (!read_) {
            xcb_discard_reply(xcb_, cookie_.sequence);
        }
    }
    // Two copies would share one cookie, and its reply can be fetched or discarded only once.
    PendingProperty(const PendingProperty&) = delete;
    PendingProperty& operator=(const PendingProperty&) = delete;

    // Empty when the window is gone, the property is absent, or its format is not 32. Each object
    // can be read once, by one of the three readers, since take() uses up the cookie.
    std::vector<std::uint32_t> values32()
    {
        Reply<xcb_get_property_reply_t> reply = take();
        if (!reply || reply->format != 32) {
            return {};
        }
        const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
        // The length comes in bytes, so dividing by 4 gives the number of values: 16 bytes make 4.
        return std::vector<std::uint32_t>(data, data + xcb_get_property_value_length(reply.get()) / 4);
    }
    QByteArray bytes()
    {
        Reply<xcb_get_property_reply_t> reply = take();
        if (!reply || reply->format != 8) {
            return {};
        }
        return QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())),
                          xcb_get_property_value_length(reply.get()));
    }
    // nullopt when the window has no such property.
    std::optional<std::vector<std::uint32_t>> values32IfPresent()
    {
        Reply<xcb_get_property_reply_t> reply = take();
        // A missing property is answered with type None, while a window that is gone gives no
        // reply at all; both end here.
        if (!reply || reply->type == XCB_ATOM_NONE) {
            return std::nullopt;
        }
        // Present but unusable is told apart from absent: the caller gets an empty list and not
        // nullopt.
        if (reply->format != 32) {
            return std::vector<std::uint32_t>();
        }
        const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
        return std::vector<std::uint32_t>(data, data + xcb_get_property_value_length(reply.get()) / 4);
    }

private:
    Reply<xcb_get_property_reply_t> take()
    {
        // Set before the fetch and whatever it returns, because the cookie is used up even when
        // the reply is null.
        read_ = true;
        return Reply<xcb_get_property_reply_t>(xcb_get_property_reply(xcb_, cookie_, nullptr));
    }

    xcb_connection_t* xcb_;
    xcb_get_property_cookie_t cookie_;
    bool read_ = false;
};

// Atom 0 means None and matches nothing, even if a broken property lists a zero.
bool contains(const std::vector<std::uint32_t>& values, xcb_atom_t atom)
{
    return atom != XCB_ATOM_NONE && std::find(values.begin(), values.end(), atom) != values.end();
}

// The property lists left, right, top and bottom. With fewer than four values, as when a window
// has no decorations set, default extents are returned.
X11WindowServer::Extents extentsFrom(const std::vector<std::uint32_t>& v)
{
    if (v.size() < 4) {
        return {};
    }
    // Clamped: a broken property must not turn a frame inside out.
    auto edge = [](std::uint32_t e) { return static_cast<int>(std::min<std::uint32_t>(e, 4096)); };
    // For example 0xFFFFFFFF becomes 4096, where a plain cast to int would have given -1.
    return {edge(v[0]), edge(v[1]), edge(v[2]), edge(v[3])};
}

} // namespace

X11WindowServer::X11WindowServer(QObject* parent) : WindowServer(parent), connection_(x11::qtConnection())
{
    // Without an X connection the object stays usable: the public queries return empty results,
    // and no filter is installed.
    if (!connection_) {
        return;
    }
    activeWindowAtom_ = x11::atom(connection_->xcb, "_NET_ACTIVE_WINDOW");
    // The server reports property changes on the root only to clients that asked for them; without
    // this mask nativeEventFilter would have no active-window change to see.
    x11::addEventMask(connection_->xcb, connection_->root, XCB_EVENT_MASK_PROPERTY_CHANGE);
    QCoreApplication::instance()->installNativeEventFilter(this);
}

X11WindowServer::~X11WindowServer()
{
    if (connection_) {
        // The application object may already be gone at exit; while it lives, it must not keep a
        // pointer to a destroyed filter.
        if (auto* app = QCoreApplication::instance()) {
            app->removeNativeEventFilter(this);
        }
    }
}

// Turns a change of the root's active-window property into noteActiveWindowChange. It runs for
// every native event, so it leaves early; connection_ is set here because the constructor installs
// the filter only with a connection.
bool X11WindowServer::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t") {
        return false;
    }
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit marks an event sent by another client and is masked out: 156 and 28 both count
    // as a property change.
    if ((event->response_type & ~0x80) != XCB_PROPERTY_NOTIFY) {
        return false;
    }
    const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event);
    if (notify->window == connection_->root && notify->atom == activeWindowAtom_) {
        noteActiveWindowChange();
    }
    // False even for the event handled above, so that Qt goes on to process it too.
    return false;
}

std::optional<WindowID> X11WindowServer::activeWindow() const
{
    if (!connection_) {
        return std::nullopt;
    }
    return x11::windowProperty(connection_->xcb, connection_->root, "_NET_ACTIVE_WINDOW");
}

QList<WindowID> X11WindowServer::clientWindows() const
{
    QList<WindowID> list;
    if (!connection_) {
        return list;
    }
    for (std::uint32_t w : x11::property32(connection_->xcb, connection_->root,
                                           x11::atom(connection_->xcb, "_NET_CLIENT_LIST"), XCB_ATOM_WINDOW)) {
        list << w;
    }
    return list;
}

QList<WindowID> X11WindowServer::clientWindowsFrontToBack() const
{
    QList<WindowID> list;
    if (!connection_) {
        return list;
    }
    const auto stacking = x11::property32(connection_->xcb, connection_->root,
                                          x11::atom(connection_->xcb, "_NET_CLIENT_LIST_STACKING"), XCB_ATOM_WINDOW);
    // The property lists windows from bottom to top, so it is read backwards: 5, 9, 7 becomes 7,
    // 9, 5.
    for (auto it = stacking.rbegin(); it != stacking.rend(); ++it) {
        list << *it;
    }
    return list;
}

namespace {

// Every request about one window sent at once; the replies are read later, so that any
// number of windows costs one round trip.
class PendingDescription {
public:
    // Sends the requests without waiting for their replies. The frame costs three more, so a
    // caller that needs only the description passes false.
    PendingDescription(xcb_connection_t* xcb, xcb_window_t window, xcb_window_t root, bool withFrame)
        : xcb_(xcb)
        , attributes_(xcb_get_window_attributes(xcb, window))
        , pid_(xcb, window, atom("_NET_WM_PID"), XCB_ATOM_CARDINAL)
        , machine_(xcb, window, XCB_ATOM_WM_CLIENT_MACHINE, XCB_ATOM_STRING)
        , wmClass_(xcb, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING)
        , netName_(xcb, window, atom("_NET_WM_NAME"), atom("UTF8_STRING"))
        , name_(xcb, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING)
        , type_(xcb, window, atom("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM)
        , transient_(xcb, window, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW)
        , allowed_(xcb, window, atom("_NET_WM_ALLOWED_ACTIONS"), XCB_ATOM_ATOM)
        , hints_(xcb, window, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS)
        , state_(xcb, window, atom("_NET_WM_STATE"), XCB_ATOM_ATOM)
        , desktop_(xcb, window, atom("_NET_WM_DESKTOP"), XCB_ATOM_CARDINAL)
        , opacity_(xcb, window, atom("_NET_WM_WINDOW_OPACITY"), XCB_ATOM_CARDINAL)
    {
        if (withFrame) {
            geometry_ = xcb_get_geometry(xcb, window);
            // A window's own x and y are relative to its parent, often the window manager's frame;
            // translating its corner (0, 0) gives its place on the root.
            translate_ = xcb_translate_coordinates(xcb, window, root, 0, 0);
            extents_.emplace(xcb, window, atom("_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL);
        }
    }
    ~PendingDescription()
    {
        // This covers the attributes request only; each PendingProperty member discards its own
        // reply.
        if (!read_) {
            xcb_discard_reply(xcb_, attributes_.sequence);
        }
        // The two cookies are set and reset together, so testing one is enough.
        if (geometry_) {
            xcb_discard_reply(xcb_, geometry_->sequence);
            xcb_discard_reply(xcb_, translate_->sequence);
        }
    }
    PendingDescription(const PendingDescription&) = delete;
    PendingDescription& operator=(const PendingDescription&) = delete;

    // nullopt when the window is gone.
    std::optional<WindowDescription> description(WindowID id);
    // nullopt when the window is gone; only when asked for with the frame.
    std::optional<QRect> frame();

private:
    xcb_atom_t atom(const char* name) const { return x11::atom(xcb_, name); }

    // Must stay the first member: the initialisers after it call atom(), which uses xcb_, and
    // members are initialised in the order of their declaration.
    xcb_connection_t* xcb_;
    xcb_get_window_attributes_cookie_t attributes_;
    PendingProperty pid_;
    PendingProperty machine_;
    PendingProperty wmClass_;
    PendingProperty netName_;
    PendingProperty name_;
    PendingProperty type_;
    PendingProperty transient_;
    PendingProperty allowed_;
    PendingProperty hints_;
    PendingProperty state_;
    PendingProperty desktop_;
    PendingProperty opacity_;
    std::optional<xcb_get_geometry_cookie_t> geometry_;
    std::optional<xcb_translate_coordinates_cookie_t> translate_;
    std::optional<PendingProperty> extents_;
    // Whether the attributes reply has been fetched.
    bool read_ = false;
};

// Maps the window types to a role. A window without a type is a dialog if it is transient for
// another window, and a standard one if not.
WindowRole roleFrom(xcb_connection_t* xcb, const std::vector<std::uint32_t>& types, bool isTransient)
{
    if (types.empty()) {
        return isTransient ? WindowRole::dialog : WindowRole::standard;
    }
    auto a = [xcb](const char* name) { return x11::atom(xcb, name); };
    // The first type this program knows decides; later ones are fallbacks.
    for (std::uint32_t t : types) {
        if (t == a("_NET_WM_WINDOW_TYPE_NORMAL")) {
            return WindowRole::standard;
        }
        if (t == a("_NET_WM_WINDOW_TYPE_DIALOG")) {
            return WindowRole::dialog;
        }
        if (t == a("_NET_WM_WINDOW_TYPE_UTILITY")) {
            return WindowRole::floating;
        }
        if (t == a("_NET_WM_WINDOW_TYPE_DESKTOP") || t == a("_NET_WM_WINDOW_TYPE_DOCK")
            || t == a("_NET_WM_WINDOW_TYPE_TOOLBAR") || t == a("_NET_WM_WINDOW_TYPE_MENU")
            || t == a("_NET_WM_WINDOW_TYPE_SPLASH")) {
            return WindowRole::other;
        }
    }
    // The window gave types, but none of them is known here, so it is not taken for a normal
    // window.
    return WindowRole::other;
}

// To be called once, as it uses up the replies it reads. The attributes serve only to tell whether
// the window still exists; a missing property just leaves its field empty or at a fallback.
std::optional<WindowDescription> PendingDescription::description(WindowID id)
{
    read_ = true;
    Reply<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(xcb_, attributes_, nullptr));
    if (!attributes) {
        return std::nullopt; // gone; the pending requests are discarded
    }

    WindowDescription d;
    d.id = id;
    const auto pids = pid_.values32();
    const QByteArray host = machine_.bytes();
    // A pid means nothing on another machine (a remote client on this display).
    const bool local = host.isEmpty() || QString::fromLatin1(host) == localHostName() || host == "localhost";
    // A pid of 0 stands for unknown: the property is missing or the window belongs to a client on
    // another host.
    d.pid = (!pids.empty() && local) ? static_cast<qint64>(pids.front()) : 0;

    // The property holds two strings, each ended by a NUL: "xterm", "XTerm" splits into these two
    // and an empty third part, which is ignored.
    const QList<QByteArray> classParts = wmClass_.bytes().split('\0');
    d.wmInstance = classParts.size() > 0 ? QString::fromLatin1(classParts[0]) : QString();
    d.wmClass = classParts.size() > 1 ? QString::fromLatin1(classParts[1]) : QString();
    const QByteArray utf8Name = netName_.bytes();
    // The UTF-8 name wins; the older WM_NAME is read as Latin-1 and used only when the first is
    // missing or empty.
    d.title = utf8Name.isEmpty() ? QString::fromLatin1(name_.bytes()) : QString::fromUtf8(utf8Name);
    d.role = roleFrom(xcb_, type_.values32(), !transient_.values32().empty());

    // When the window manager publishes the allowed actions, its word is final: a list that is
    // present but empty means not resizable. Only a missing list leads to the size hints.
    if (const auto actions = allowed_.values32IfPresent()) {
        d.resizable = contains(*actions, atom("_NET_WM_ACTION_RESIZE"));
    } else {
        const auto h = hints_.values32();
        // flags, x, y, width, height, min_w, min_h, max_w, max_h, ...
        const bool pinned =
            h.size() >= 9 && (h[0] & hintMinSize) && (h[0] & hintMaxSize) && h[5] == h[7] && h[6] == h[8] && h[5] > 0;
        // With flags 48 (16 for the minimum, 32 for the maximum) and both sizes 400 × 300, the
        // window is pinned; with a maximum of 800 × 600 it can be resized. Missing or short hints
        // count as resizable.
        d.resizable = !pinned;
    }

    const auto states = state_.values32();
    d.minimized = contains(states, atom("_NET_WM_STATE_HIDDEN"));
    // One direction is enough, so a window maximised only in height counts as maximised too.
    d.maximized = contains(states, atom("_NET_WM_STATE_MAXIMIZED_VERT"))
        || contains(states, atom("_NET_WM_STATE_MAXIMIZED_HORZ"));
    d.fullScreen = contains(states, atom("_NET_WM_STATE_FULLSCREEN"));
    d.sticky = contains(states, atom("_NET_WM_STATE_STICKY"));
    d.skipTaskbar = contains(states, atom("_NET_WM_STATE_SKIP_TASKBAR"));
    if (const auto desktop = desktop_.values32(); !desktop.empty()) {
        d.desktop = desktop.front();
    }
    if (const auto opacity = opacity_.values32(); !opacity.empty()) {
        // The full 32-bit range maps to 0 to 1: 0xFFFFFFFF is 1.0 and 0x7FFFFFFF about 0.5.
        // Without the property the field keeps its default.
        d.opacity = static_cast<double>(opacity.front()) / static_cast<double>(UINT32_MAX);
    }
    return d;
}

// Uses up the geometry replies, so a second call returns nullopt. It does not depend on
// description() having been called.
std::optional<QRect> PendingDescription::frame()
{
    if (!geometry_) {
        return std::nullopt;
    }
    Reply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(xcb_, *geometry_, nullptr));
    Reply<xcb_translate_coordinates_reply_t> position(xcb_translate_coordinates_reply(xcb_, *translate_, nullptr));
    // Both replies are fetched by now, so the cookies are dropped to keep the destructor from
    // discarding them again.
    geometry_.reset();
    translate_.reset();
    const X11WindowServer::Extents e = extentsFrom(extents_->values32());
    if (!geometry || !position) {
        return std::nullopt;
    }
    // A client at (104, 130) of 800 × 600 with extents 4, 4, 30 and 4 (left, right, top, bottom)
    // gives a frame at (100, 100) of 808 × 634.
    return QRect(position->dst_x - e.left, position->dst_y - e.top, geometry->width + e.left + e.right,
                 geometry->height + e.top + e.bottom);
}

} // namespace

std::optional<WindowDescription> X11WindowServer::describe(WindowID id) const
{
    // X window ids have 32 bits and 0 means none; the cast below would cut a larger value down to
    // the id of some other window.
    if (!connection_ || id == 0 || id > UINT32_MAX) {
        return std::nullopt;
    }
    PendingDescription pending(connection_->xcb, static_cast<xcb_window_t>(id), connection_->root, false);
    return pending.description(id);
}

// Keeps the order of the input but leaves out invalid ids and windows that have gone, so the
// result may be shorter: match entries by the id in the description, not by index.
QList<WindowSnapshot> X11WindowServer::snapshots(const QList<WindowID>& windows) const
{
    QList<WindowSnapshot> result;
    if (!connection_) {
        return result;
    }
    // Held by pointer because a PendingDescription cannot be copied or moved, which the vector's
    // elements would need.
    std::vector<std::pair<WindowID, std::unique_ptr<PendingDescription>>> pending;
    pending.reserve(static_cast<std::size_t>(windows.size()));
    for (WindowID id : windows) {
        if (id != 0 && id <= UINT32_MAX) {
            pending.emplace_back(id,
                                 std::make_unique<PendingDescription>(connection_->xcb, static_cast<xcb_window_t>(id),
                                                                      connection_->root, true));
        }
    }
    // Pushes the buffered requests out together before the first reply is waited for.
    xcb_flush(connection_->xcb);
    result.reserve(static_cast<qsizetype>(pending.size()));
    for (auto& [id, request] : pending) {
        auto description = request->description(id);
        auto frame = request->frame();
        // A window may vanish between its requests, so one half can be there without the other;
        // such a window is dropped.
        if (description && frame) {
            result << WindowSnapshot{std::move(*description), *frame};
        }
    }
    return result;
}

// Finds the root's child under the pointer, then looks for the client that is this window or lies
// inside it.
std::optional<WindowID> X11WindowServer::windowUnderPointer() const
{
    if (!connection_) {
        return std::nullopt;
    }
    xcb_connection_t* xcb = connection_->xcb;
    const Reply<xcb_query_pointer_reply_t> pointer(
        xcb_query_pointer_reply(xcb, xcb_query_pointer(xcb, connection_->root), nullptr));
    // No child means that the pointer is over the bare root.
    if (!pointer || pointer->child == XCB_WINDOW_NONE) {
        return std::nullopt;
    }
    const xcb_window_t topLevel = pointer->child;
    // Sent before the client list is fetched, so that its reply can arrive during that wait.
    const auto attributesCookie = xcb_get_window_attributes(xcb, topLevel);
    const QList<WindowID> clients = clientWindows();
    const Reply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(xcb, attributesCookie, nullptr));
    // Menus, tooltips and the like bypass the window manager, so no client is to be found in them.
    if (!attributes || attributes->override_redirect) {
        return std::nullopt;
    }
    // The window manager's frame is the top-level, the client somewhere inside it: each
    // client's ancestors, a generation of all of them per round trip.
    std::vector<xcb_window_t> ancestors(clients.begin(), clients.end());
    // Generation 0 compares the clients themselves, for window managers that add no frame. A
    // client 50 in frame 40 in top-level 30 is found at generation 2. ancestors[i] belongs to
    // clients[i] throughout.
    for (int generation = 0;; ++generation) {
        for (qsizetype i = 0; i < clients.size(); ++i) {
            if (ancestors[i] == topLevel) {
                return clients[i];
            }
        }
        // Checked after the comparison, so generations 0 to 4 are compared at the cost of at most
        // four rounds of queries.
        if (generation == maxFrameDepth) {
            return std::nullopt;
        }
        std::vector<std::optional<xcb_query_tree_cookie_t>> cookies;
        for (const xcb_window_t window : ancestors) {
            // A chain that has reached the root or broken off has nothing further to ask; its
            // empty cookie keeps the indexes aligned.
            const bool climbs = window != XCB_WINDOW_NONE && window != connection_->root;
            cookies.push_back(climbs ? std::optional(xcb_query_tree(xcb, window)) : std::nullopt);
        }
        // Every chain has ended, or there are no clients at all, so further rounds could not find
        // a match.
        if (std::none_of(cookies.begin(), cookies.end(), [](const auto& cookie) { return cookie.has_value(); })) {
            return std::nullopt;
        }
        for (std::size_t i = 0; i < cookies.size(); ++i) {
            const Reply<xcb_query_tree_reply_t> tree(cookies[i] ? xcb_query_tree_reply(xcb, *cookies[i], nullptr)
                                                                : nullptr);
            // A window that vanished meanwhile gets None here and drops out of the later rounds.
            ancestors[i] = tree ? tree->parent : xcb_window_t{XCB_WINDOW_NONE};
        }
    }
}

std::optional<std::uint32_t> X11WindowServer::currentDesktop() const
{
    if (!connection_) {
        return std::nullopt;
    }
    const auto values = x11::property32(connection_->xcb, connection_->root,
                                        x11::atom(connection_->xcb, "_NET_CURRENT_DESKTOP"), XCB_ATOM_CARDINAL);
    if (values.empty()) {
        return std::nullopt;
    }
    return values.front();
}

// The client area in root coordinates, with the decorations kept apart, so that callers can work
// out either the outer or the inner frame. nullopt also tells that the window is gone or its id
// invalid.
std::optional<X11WindowServer::Placement> X11WindowServer::placement(WindowID id) const
{
    if (!connection_ || id == 0 || id > UINT32_MAX) {
        return std::nullopt;
    }
    xcb_connection_t* xcb = connection_->xcb;
    const auto window = static_cast<xcb_window_t>(id);
    // The three requests are sent before any reply is read and so share one round trip.
    auto geometryCookie = xcb_get_geometry(xcb, window);
    auto translateCookie = xcb_translate_coordinates(xcb, window, connection_->root, 0, 0);
    PendingProperty extents(xcb, window, x11::atom(xcb, "_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL);
    Reply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(xcb, geometryCookie, nullptr));
    Reply<xcb_translate_coordinates_reply_t> position(xcb_translate_coordinates_reply(xcb, translateCookie, nullptr));
    if (!geometry || !position) {
        return std::nullopt;
    }
    Placement p;
    p.client = QRect(position->dst_x, position->dst_y, geometry->width, geometry->height);
    p.extents = extentsFrom(extents.values32());
    return p;
}

std::optional<QRect> X11WindowServer::outerFrame(WindowID window) const
{
    const auto p = placement(window);
    if (!p) {
        return std::nullopt;
    }
    const Extents& e = p->extents;
    return QRect(p->client.x() - e.left, p->client.y() - e.top, p->client.width() + e.left + e.right,
                 p->client.height() + e.top + e.bottom);
}

std::optional<QRect> X11WindowServer::clientArea(WindowID window) const
{
    const auto p = placement(window);
    return p ? std::optional(p->client) : std::nullopt;
}

namespace {

// _NET_WM_ICON holds (width, height, width × height ARGB pixels) repeated; the smallest
// image that is at least `edge` wide is the sharpest to scale down, else the largest.
// Where its width, height and pixels start; nullopt when there is none.
struct IconImage {
    std::size_t pixels;
    int width;
    int height;
};
// Walks the images header by header and keeps the offset of the best so far. For widths 16, 32, 48
// and 64, an edge of 40 picks 48, and an edge of 128 picks 64.
std::optional<IconImage> chooseIcon(const std::vector<std::uint32_t>& data, int edge)
{
    // The end of the data stands for nothing chosen yet, since no image can start there.
    std::size_t best = data.size();
    std::uint32_t bestWidth = 0;
    for (std::size_t at = 0; at + 2 <= data.size();) {
        const std::uint32_t w = data[at];
        const std::uint32_t h = data[at + 1];
        // Multiplied in 64 bits, as two 32-bit sizes from a broken property could overflow a
        // 32-bit product.
        const std::uint64_t count = std::uint64_t(w) * h;
        // The next image's place follows from this one's size, so a bad or cut-off entry ends the
        // walk; the images found before it still count.
        if (w == 0 || h == 0 || w > 1024 || h > 1024 || at + 2 + count > data.size()) {
            break;
        }
        const bool bigEnough = w >= static_cast<std::uint32_t>(edge);
        const bool bestBigEnough = bestWidth >= static_cast<std::uint32_t>(edge);
        // The first valid image is taken in any case. After that a big enough one replaces a too
        // small one or a wider one, and among too small ones the wider wins.
        if (best == data.size() || (bigEnough && (!bestBigEnough || w < bestWidth))
            || (!bigEnough && !bestBigEnough && w > bestWidth)) {
            best = at;
            bestWidth = w;
        }
        at += 2 + count;
    }
    if (best == data.size()) {
        return std::nullopt;
    }
    // The pixels start after the two header values.
    return IconImage{best + 2, static_cast<int>(data[best]), static_cast<int>(data[best + 1])};
}

// Copies the chosen pixels into an image of its own, so the result does not refer to the property
// data.
QImage iconFrom(const std::vector<std::uint32_t>& data, const IconImage& chosen, int edge)
{
    const int w = chosen.width;
    const int h = chosen.height;
    QImage image(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            line[x] = data[chosen.pixels + static_cast<std::size_t>(y) * w + x];
        }
    }
    if (w == edge && h == edge) {
        return image;
    }
    // The longer side becomes `edge`: 64 × 32 at edge 32 gives 32 × 16, so the result need not be
    // square. Smaller images are scaled up.
    return image.scaled(edge, edge, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

QImage iconFrom(const std::vector<std::uint32_t>& data, int edge)
{
    const auto chosen = chooseIcon(data, edge);
    return chosen ? iconFrom(data, *chosen, edge) : QImage();
}

// In 4-byte units, so up to 4 MiB are read; chooseIcon passes over an image cut off at this limit.
constexpr std::uint32_t iconLongs = 1u << 20;

} // namespace

QImage X11WindowServer::icon(WindowID id, int edge) const
{
    if (!connection_ || id == 0 || id > UINT32_MAX || edge <= 0) {
        return {};
    }
    PendingProperty property(connection_->xcb, static_cast<xcb_window_t>(id),
                             x11::atom(connection_->xcb, "_NET_WM_ICON"), XCB_ATOM_CARDINAL, iconLongs);
    return iconFrom(property.values32(), edge);
}

// Returns one image per window in the same order, with a null image for an invalid id or a window
// without an icon, so callers can match them by index.
QList<QImage> X11WindowServer::icons(const QList<WindowID>& windows, int edge) const
{
    QList<QImage> images;
    if (!connection_ || edge <= 0) {
        images.resize(windows.size());
        return images;
    }
    std::vector<std::unique_ptr<PendingProperty>> pending;
    pending.reserve(static_cast<std::size_t>(windows.size()));
    const xcb_atom_t property = x11::atom(connection_->xcb, "_NET_WM_ICON");
    for (WindowID id : windows) {
        const bool valid = id != 0 && id <= UINT32_MAX;
        // An invalid id keeps its place as a null pointer, which becomes empty data below and then
        // a null image.
        pending.push_back(valid ? std::make_unique<PendingProperty>(connection_->xcb, static_cast<xcb_window_t>(id),
                                                                    property, XCB_ATOM_CARDINAL, iconLongs)
                                : nullptr);
    }
    xcb_flush(connection_->xcb);
    images.reserve(windows.size());
    // Windows of one application share their icon, and a listing again scales none twice:
    // the icons of this listing are kept, by their pixels, for the next one.
    std::lock_guard lock(iconsMutex_);
    QHash<ScaledIconKey, QImage> kept;
    for (auto& request : pending) {
        const std::vector<std::uint32_t> data = request ? request->values32() : std::vector<std::uint32_t>();
        const auto chosen = chooseIcon(data, edge);
        if (!chosen) {
            images << QImage();
            continue;
        }
        const std::size_t count = static_cast<std::size_t>(chosen->width) * chosen->height;
        // The pixels enter only as a hash. Width and height keep apart shapes with equal pixel
        // data, such as 32 × 32 and 64 × 16 in one colour, and the edge keeps apart different
        // target sizes.
        const ScaledIconKey key{qHashBits(data.data() + chosen->pixels, count * sizeof(std::uint32_t)), chosen->width,
                                chosen->height, edge};
        auto found = kept.constFind(key);
        if (found == kept.constEnd()) {
            const auto earlier = scaledIcons_.constFind(key);
            // Looked up first in this listing, then in the previous one, and scaled only when
            // neither has it.
            found = kept.insert(key, earlier != scaledIcons_.constEnd() ? *earlier : iconFrom(data, *chosen, edge));
        }
        images << *found;
    }
    // Replaced and not merged, so icons absent from this listing are dropped and the store cannot
    // grow beyond one listing. A call with another edge therefore drops those of the earlier edge
    // too.
    scaledIcons_ = std::move(kept);
    return images;
}

std::optional<std::uint64_t> X11WindowServer::processStartTime(qint64 pid) const { return readProcessStartTime(pid); }

qint64 X11WindowServer::ownProcessID() const { return QCoreApplication::applicationPid(); }

QString X11WindowServer::ownApplicationID() const
{
    // Qt names its windows' WM_CLASS class after the application name.
    return QCoreApplication::applicationName();
}

// Needs connection_ to be set; the callers check it, directly or through placement().
bool X11WindowServer::windowManagerSupports(const char* atomName) const
{
    // The list of supported atoms is a property of the root and can outlive the window manager
    // that wrote it, so it counts only when a window manager is found.
    if (!x11::ewmhWindowManagerName(connection_->xcb, connection_->root)) {
        return false;
    }
    const auto supported = x11::property32(connection_->xcb, connection_->root,
                                           x11::atom(connection_->xcb, "_NET_SUPPORTED"), XCB_ATOM_ATOM);
    return contains(supported, x11::atom(connection_->xcb, atomName));
}

// Sends a client message about `window` to the root, where the window manager listens. Waits for
// the server's answer; true means that the message was accepted, not that anyone acted on it.
bool X11WindowServer::sendToRoot(WindowID window, const char* messageType, const std::uint32_t (&data)[5]) const
{
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = static_cast<xcb_window_t>(window);
    event.type = x11::atom(connection_->xcb, messageType);
    std::copy(std::begin(data), std::end(data), event.data.data32);
    // The event goes to clients that selected one of these masks on the root, which a window
    // manager does in order to manage windows.
    auto cookie = xcb_send_event_checked(connection_->xcb, 0, connection_->root,
                                         XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                                         reinterpret_cast<const char*>(&event));
    Reply<xcb_generic_error_t> error(xcb_request_check(connection_->xcb, cookie));
    return !error;
}

// Waits for the server's answer, so a window that is gone gives false. A window manager may take
// over the request and choose other values.
bool X11WindowServer::configure(WindowID window, std::uint16_t mask, const std::uint32_t* values) const
{
    auto cookie = xcb_configure_window_checked(connection_->xcb, static_cast<xcb_window_t>(window), mask, values);
    Reply<xcb_generic_error_t> error(xcb_request_check(connection_->xcb, cookie));
    return !error;
}

bool X11WindowServer::restoreMinimized(WindowID window)
{
    if (!connection_ || window == 0 || window > UINT32_MAX) {
        return false;
    }
    // The window manager turns a map request of an iconic window into leaving the
    // iconic state.
    auto cookie = xcb_map_window_checked(connection_->xcb, static_cast<xcb_window_t>(window));
    Reply<xcb_generic_error_t> error(xcb_request_check(connection_->xcb, cookie));
    return !error;
}

// Asked before sending a message to the root: the window is only data in that message, so the
// server would accept it for a dead window as well.
bool X11WindowServer::exists(WindowID window) const
{
    Reply<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(
        connection_->xcb, xcb_get_window_attributes(connection_->xcb, static_cast<xcb_window_t>(window)), nullptr));
    return static_cast<bool>(attributes);
}

bool X11WindowServer::activate(WindowID window)
{
    if (!connection_ || window == 0 || window > UINT32_MAX || !exists(window)) {
        return false;
    }
    // Source 2: a pager acts for the user, which focus-stealing prevention lets through.
    return sendToRoot(window, "_NET_ACTIVE_WINDOW", {sourceTool, XCB_CURRENT_TIME, 0, 0, 0});
}

bool X11WindowServer::close(WindowID window)
{
    if (!connection_ || window == 0 || window > UINT32_MAX || !exists(window)) {
        return false;
    }
    // Here the time comes before the source, the other way round from _NET_ACTIVE_WINDOW.
    return sendToRoot(window, "_NET_CLOSE_WINDOW", {XCB_CURRENT_TIME, sourceTool, 0, 0, 0});
}

bool X11WindowServer::minimize(WindowID window)
{
    if (!connection_ || window == 0 || window > UINT32_MAX || !exists(window)) {
        return false;
    }
    // What XIconifyWindow sends: the window manager unmaps it and marks it hidden.
    constexpr std::uint32_t iconicState = 3;
    return sendToRoot(window, "WM_CHANGE_STATE", {iconicState, 0, 0, 0, 0});
}

// Desktops are numbered from 0. The message concerns no single window, so the root stands as its
// subject.
bool X11WindowServer::switchToDesktop(std::uint32_t desktop)
{
    if (!connection_ || !windowManagerSupports("_NET_CURRENT_DESKTOP")) {
        return false;
    }
    return sendToRoot(connection_->root, "_NET_CURRENT_DESKTOP", {desktop, XCB_CURRENT_TIME, 0, 0, 0});
}

// Returns false when a message could not be sent or the window vanished. Running out of time is no
// failure: true does not promise that the states are gone. It blocks the calling thread for up to
// about a second.
bool X11WindowServer::leaveMaximizedAndFullScreen(WindowID window)
{
    if (!connection_ || window == 0 || window > UINT32_MAX || !windowManagerSupports("_NET_WM_STATE")) {
        return false;
    }
    // Taken before the states are removed, as the second wait below compares against these
    // extents.
    const auto extentsBefore = placement(window);
    const xcb_atom_t vert = x11::atom(connection_->xcb, "_NET_WM_STATE_MAXIMIZED_VERT");
    const xcb_atom_t horz = x11::atom(connection_->xcb, "_NET_WM_STATE_MAXIMIZED_HORZ");
    const xcb_atom_t full = x11::atom(connection_->xcb, "_NET_WM_STATE_FULLSCREEN");
    // One message carries at most two states, so the two maximised ones go together and full
    // screen needs a second.
    const bool sent = sendToRoot(window, "_NET_WM_STATE", {stateRemove, vert, horz, sourceTool, 0})
        && sendToRoot(window, "_NET_WM_STATE", {stateRemove, full, 0, sourceTool, 0});
    if (!sent) {
        return false;
    }
    // Decorations (and so the frame extents) change with these states: the move that
    // follows must see the window as the window manager has it afterwards.
    QElapsedTimer clock;
    clock.start();
    // Polls about every millisecond and stops as soon as the states are gone, so a quick window
    // manager costs little time.
    while (clock.elapsed() < stateSettleMs) {
        const auto d = describe(window);
        if (!d) {
            return false;
        }
        if (!d->maximized && !d->fullScreen) {
            break;
        }
        QThread::usleep(1000);
    }
    // The decorations come back a moment after the state; the sizes written next are
    // worked out from them.
    QElapsedTimer settle;
    settle.start();
    // Waits for any extent to differ from before. A window whose decorations do not change, such
    // as one that was not maximised at all, takes the whole 50 ms.
    while (extentsBefore && settle.elapsed() < extentsSettleMs) {
        const auto now = placement(window);
        if (!now) {
            return false;
        }
        const Extents& a = now->extents;
        const Extents& b = extentsBefore->extents;
        if (a.left != b.left || a.right != b.right || a.top != b.top || a.bottom != b.bottom) {
            break;
        }
        QThread::usleep(1000);
    }
    return true;
}

// The callers here have checked the window through placement() and give exactly one of position
// and size. The flags start at 0x2001 (gravity 1, source 2 shifted by 12); a position makes them
// 0x2301, a size 0x2C01, and values without a flag are left alone by the window manager.
bool X11WindowServer::moveResize(WindowID window, std::optional<QPoint> frameTopLeft, std::optional<QSize> clientSize)
{
    if (windowManagerSupports("_NET_MOVERESIZE_WINDOW")) {
        // North-west gravity: x and y are where the frame's outer top-left corner goes,
        // worked out by the window manager with the decorations it has at that moment
        // (they change when a window leaves the maximised state).
        std::uint32_t flags = northWestGravity | (sourceTool << sourceShift);
        std::uint32_t data[5] = {0, 0, 0, 0, 0};
        if (frameTopLeft) {
            flags |= moveResizeX | moveResizeY;
            // Negative coordinates, as for a frame partly off the left edge, survive the cast as
            // two's complement: -10 travels as 0xFFFFFFF6 and is read back as signed.
            data[1] = static_cast<std::uint32_t>(frameTopLeft->x());
            data[2] = static_cast<std::uint32_t>(frameTopLeft->y());
        }
        if (clientSize) {
            flags |= moveResizeWidth | moveResizeHeight;
            data[3] = static_cast<std::uint32_t>(clientSize->width());
            data[4] = static_cast<std::uint32_t>(clientSize->height());
        }
        data[0] = flags;
        return sendToRoot(window, "_NET_MOVERESIZE_WINDOW", {data[0], data[1], data[2], data[3], data[4]});
    }
    // An older window manager reads a configure request's position the same way (the
    // default north-west gravity); without a window manager there is no frame at all.
    if (frameTopLeft) {
        const std::uint32_t values[2] = {static_cast<std::uint32_t>(frameTopLeft->x()),
                                         static_cast<std::uint32_t>(frameTopLeft->y())};
        return configure(window, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, values);
    }
    const std::uint32_t values[2] = {static_cast<std::uint32_t>(clientSize->width()),
                                     static_cast<std::uint32_t>(clientSize->height())};
    return configure(window, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, values);
}

// Takes the size with decorations and asks for the client size that yields it: 808 × 634 with
// extents 4, 4, 30 and 4 becomes 800 × 600.
bool X11WindowServer::setOuterSize(WindowID window, QSize size)
{
    const auto p = placement(window);
    if (!p || size.width() <= 0 || size.height() <= 0) {
        return false;
    }
    // At least 1, since X allows no window of zero size: an outer width of 6 with 8 of borders
    // would otherwise give -2.
    const QSize client(std::max(1, size.width() - p->extents.left - p->extents.right),
                       std::max(1, size.height() - p->extents.top - p->extents.bottom));
    return moveResize(window, std::nullopt, client);
}

bool X11WindowServer::setOuterPosition(WindowID window, QPoint topLeft)
{
    // Only a check: it fails without a connection, for an invalid id or a vanished window, none of
    // which moveResize looks at. The extents are not needed, because the position already means
    // the frame's corner.
    if (!placement(window)) {
        return false;
    }
    return moveResize(window, topLeft, std::nullopt);
}

} // namespace qm
