#include "platform/x11/X11TrayHider.hpp"
#include "platform/x11/XcbReply.hpp"

#include "platform/UserRuntimeFolder.hpp"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QSystemTrayIcon>
#include <X11/Xlib.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

namespace qm {

namespace {

constexpr std::uint32_t xembedMapped = 1;
constexpr std::uint32_t systemTrayRequestDock = 0;
constexpr int settleMs = 60;

// A reply whose error, if any, is ours to drop (not Qt's to report).
template <typename T, typename Cookie, typename Fetch> Reply<T> fetch(xcb_connection_t* xcb, Cookie cookie, Fetch reply)
{
    xcb_generic_error_t* error = nullptr;
    Reply<T> result(reply(xcb, cookie, &error));
    std::free(error);
    return result;
}

QRect scaled(const QRect& rect, qreal factor)
{
    return QRect(static_cast<int>(std::round(rect.x() * factor)), static_cast<int>(std::round(rect.y() * factor)),
                 static_cast<int>(std::round(rect.width() * factor)),
                 static_cast<int>(std::round(rect.height() * factor)));
}

bool containsCentreOf(const QRect& outer, const QRect& inner) { return outer.contains(inner.center()); }

} // namespace

X11TrayHider::X11TrayHider() : connection_(x11::qtConnection())
{
    settle_.setSingleShot(true);
    settle_.setInterval(settleMs);
    settle_.callOnTimeout([this] {
        if (!trayChanged_)
            return;
        // New windows of the host (an icon's frame) report their children too.
        if (const auto host = trayHost())
            watchHostWindows(walkTray(*host).hostWindows);
        // A copy: the call may stop the watch.
        const auto changed = trayChanged_;
        changed();
    });
}

X11TrayHider::~X11TrayHider()
{
    unwatchHostWindows();
    if (filterInstalled_ && QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

std::uint32_t X11TrayHider::clientOf(xcb_window_t window) const
{
    return window & ~xcb_get_setup(connection_->xcb)->resource_id_mask;
}

std::optional<xcb_window_t> X11TrayHider::trayHost() const
{
    if (!connection_)
        return std::nullopt;
    const QByteArray name = "_NET_SYSTEM_TRAY_S" + QByteArray::number(connection_->screenNumber);
    const xcb_atom_t selection = x11::atom(connection_->xcb, name.constData());
    auto owner = fetch<xcb_get_selection_owner_reply_t>(
        connection_->xcb, xcb_get_selection_owner(connection_->xcb, selection), xcb_get_selection_owner_reply);
    if (!owner || owner->owner == XCB_WINDOW_NONE)
        return std::nullopt;
    return owner->owner;
}

X11TrayHider::TrayTree X11TrayHider::walkTray(xcb_window_t host) const
{
    xcb_connection_t* xcb = connection_->xcb;
    const std::uint32_t hostClient = clientOf(host);

    // The whole tree, one batch of requests per level: the host's windows may sit
    // anywhere (a panel inside a window manager's frame).
    TrayTree tree;
    std::vector<xcb_window_t> level{connection_->root};
    while (!level.empty()) {
        std::vector<xcb_query_tree_cookie_t> cookies;
        cookies.reserve(level.size());
        for (xcb_window_t window : level)
            cookies.push_back(xcb_query_tree(xcb, window));
        std::vector<xcb_window_t> next;
        for (std::size_t i = 0; i < level.size(); ++i) {
            auto reply = fetch<xcb_query_tree_reply_t>(xcb, cookies[i], xcb_query_tree_reply);
            if (!reply)
                continue;
            const xcb_window_t* children = xcb_query_tree_children(reply.get());
            const int count = xcb_query_tree_children_length(reply.get());
            const bool parentIsHost = clientOf(level[i]) == hostClient;
            if (parentIsHost)
                tree.hostWindows << level[i];
            for (int c = 0; c < count; ++c) {
                if (parentIsHost && clientOf(children[c]) != hostClient)
                    tree.candidates << children[c];
                next.push_back(children[c]);
            }
        }
        level = std::move(next);
    }
    return tree;
}

QList<X11TrayHider::TrayIcon> X11TrayHider::trayIcons(const TrayTree& tree) const
{
    xcb_connection_t* xcb = connection_->xcb;
    const std::uint32_t ownClient = clientOf(xcb_get_setup(xcb)->resource_id_base);
    const QList<xcb_window_t>& candidates = tree.candidates;

    const xcb_atom_t xembedInfo = x11::atom(xcb, "_XEMBED_INFO");
    const xcb_atom_t wmPid = x11::atom(xcb, "_NET_WM_PID");
    const auto ownPid = static_cast<std::uint32_t>(QCoreApplication::applicationPid());
    struct Pending {
        xcb_get_property_cookie_t info;
        xcb_get_property_cookie_t pid;
        xcb_get_window_attributes_cookie_t attributes;
        xcb_get_geometry_cookie_t geometry;
        xcb_translate_coordinates_cookie_t position;
    };
    std::vector<Pending> pending;
    pending.reserve(static_cast<std::size_t>(candidates.size()));
    for (xcb_window_t window : std::as_const(candidates))
        pending.push_back({xcb_get_property(xcb, 0, window, xembedInfo, XCB_ATOM_ANY, 0, 2),
                           xcb_get_property(xcb, 0, window, wmPid, XCB_ATOM_CARDINAL, 0, 1),
                           xcb_get_window_attributes(xcb, window), xcb_get_geometry(xcb, window),
                           xcb_translate_coordinates(xcb, window, connection_->root, 0, 0)});
    QList<TrayIcon> icons;
    for (qsizetype i = 0; i < candidates.size(); ++i) {
        const Pending& p = pending[static_cast<std::size_t>(i)];
        auto info = fetch<xcb_get_property_reply_t>(xcb, p.info, xcb_get_property_reply);
        auto pid = fetch<xcb_get_property_reply_t>(xcb, p.pid, xcb_get_property_reply);
        auto attributes = fetch<xcb_get_window_attributes_reply_t>(xcb, p.attributes, xcb_get_window_attributes_reply);
        auto geometry = fetch<xcb_get_geometry_reply_t>(xcb, p.geometry, xcb_get_geometry_reply);
        auto position = fetch<xcb_translate_coordinates_reply_t>(xcb, p.position, xcb_translate_coordinates_reply);
        if (!info || info->format != 32 || xcb_get_property_value_length(info.get()) < 8 || !attributes || !geometry
            || !position)
            continue;
        const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(info.get()));
        TrayIcon icon;
        icon.icon.window = candidates[i];
        icon.icon.frame = QRect(position->dst_x, position->dst_y, geometry->width, geometry->height);
        // Ours too: the program's icon that the launcher's child holds on our behalf.
        const bool heldForUs = pid && pid->format == 32 && xcb_get_property_value_length(pid.get()) >= 4
            && *static_cast<const std::uint32_t*>(xcb_get_property_value(pid.get())) == ownPid;
        icon.icon.own = clientOf(candidates[i]) == ownClient || heldForUs;
        icon.shown = (values[1] & xembedMapped) && attributes->map_state != XCB_MAP_STATE_UNMAPPED;
        icons << icon;
    }
    return icons;
}

std::optional<QRect> X11TrayHider::nativeFrame(const QSystemTrayIcon& icon) const
{
    const QRect frame = icon.geometry();
    if (!icon.isVisible() || frame.isEmpty())
        return std::nullopt;
    QScreen* screen = QGuiApplication::screenAt(frame.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return scaled(frame, screen ? screen->devicePixelRatio() : 1.0);
}

std::variant<HiddenTrayIconRecord, QString> X11TrayHider::record() const
{
    const auto folder = UserRuntimeFolder::ensure();
    if (const auto* error = std::get_if<RuntimeFolderError>(&folder))
        return error->message;
    // One record per X display: window ids mean nothing on another.
    QString display = QString::fromLocal8Bit(qgetenv("DISPLAY"));
    for (QChar& c : display)
        if (!c.isLetterOrNumber() && c != QLatin1Char('.'))
            c = QLatin1Char('_');
    return HiddenTrayIconRecord(std::get<QString>(folder) + QStringLiteral("/hidden-tray-icons-") + display
                                + QStringLiteral(".json"));
}

bool X11TrayHider::supportsHiding(const QSystemTrayIcon& separator) const
{
    return trayHost() && nativeFrame(separator);
}

std::variant<int, TrayHiderError> X11TrayHider::hideBeyond(const QSystemTrayIcon& separator,
                                                           const QSystemTrayIcon& chevron)
{
    const auto separatorFrame = nativeFrame(separator);
    const auto chevronFrame = nativeFrame(chevron);
    if (!connection_ || !separatorFrame || !chevronFrame)
        return TrayHiderError{TrayHiderError::Kind::unsupported, {}};
    const auto host = trayHost();
    if (!host)
        return TrayHiderError{TrayHiderError::Kind::notDocked, {}};

    // Our two icons as the tray holds them; until it does, their frames mean nothing.
    const QList<TrayIcon> icons = trayIcons(walkTray(*host));
    std::optional<QRect> docked[2];
    for (const TrayIcon& icon : icons) {
        if (!icon.icon.own)
            continue;
        if (containsCentreOf(icon.icon.frame, *separatorFrame))
            docked[0] = icon.icon.frame;
        if (containsCentreOf(icon.icon.frame, *chevronFrame))
            docked[1] = icon.icon.frame;
    }
    if (!docked[0] || !docked[1] || *docked[0] == *docked[1])
        return TrayHiderError{TrayHiderError::Kind::notDocked, {}};

    // Only icons on show: one its application keeps hidden is not ours to show later.
    QList<TrayIconSelection::Icon> shown;
    for (const TrayIcon& icon : icons)
        if (icon.shown || icon.icon.own)
            shown << icon.icon;
    QList<HiddenTrayIcon> toHide;
    for (std::uint32_t window : TrayIconSelection::beyondSeparator(*docked[0], *docked[1], shown))
        toHide.append({window, x11::wmClass(connection_->xcb, window).second});
    if (toHide.isEmpty())
        return 0;

    // Written down before anything is hidden, so that a crash in between loses nothing.
    auto file = record();
    if (const auto* error = std::get_if<QString>(&file))
        return TrayHiderError{TrayHiderError::Kind::failed, *error};
    const HiddenTrayIconRecord& recordFile = std::get<HiddenTrayIconRecord>(file);
    QList<HiddenTrayIcon> recorded = recordFile.load();
    for (const HiddenTrayIcon& icon : std::as_const(hidden_))
        if (!recorded.contains(icon))
            recorded << icon;
    for (const HiddenTrayIcon& icon : std::as_const(toHide))
        if (!recorded.contains(icon))
            recorded << icon;
    if (const auto failure = recordFile.save(recorded))
        return TrayHiderError{TrayHiderError::Kind::failed, *failure};

    int count = 0;
    const QSet<std::uint32_t> takenOutBefore = takenOutClients_;
    for (const HiddenTrayIcon& icon : std::as_const(toHide)) {
        if (!hidden_.contains(icon))
            hidden_ << icon;
        const std::uint32_t client = clientOf(icon.window);
        // A new icon of an application whose icon we took out: it docked again by itself
        // and would do so each time.
        if (takenOutBefore.contains(client))
            redockingClients_.insert(client);
        if (setMappedFlag(icon.window, false)) {
            hide(icon.window, redockingClients_.contains(client));
            ++count;
        }
    }
    x11::sync(connection_->xcb);
    return count;
}

void X11TrayHider::hide(xcb_window_t window, bool inPlace)
{
    xcb_connection_t* xcb = connection_->xcb;
    // A window gone meanwhile is no error worth a word.
    xcb_discard_reply(xcb, xcb_unmap_window_checked(xcb, window).sequence);
    if (inPlace)
        return;
    takenOutClients_.insert(clientOf(window));
    // Hosts that ignore the flag (tint2) keep a slot for an unmapped icon; one that leaves
    // the tray takes its slot along.
    xcb_discard_reply(xcb, xcb_reparent_window_checked(xcb, window, connection_->root, 0, 0).sequence);
}

void X11TrayHider::showHidden()
{
    // Without an X server to show them on, the record stays for a run that has one.
    if (!connection_)
        return;
    QList<HiddenTrayIcon> icons = std::exchange(hidden_, {});
    takenOutClients_.clear();
    auto file = record();
    const auto* recordFile = std::get_if<HiddenTrayIconRecord>(&file);
    if (recordFile)
        for (const HiddenTrayIcon& icon : recordFile->load())
            if (!icons.contains(icon))
                icons << icon;
    for (const HiddenTrayIcon& icon : std::as_const(icons)) {
        // Only the same window: an id the server has given to another is left alone.
        if (x11::wmClass(connection_->xcb, icon.window).second == icon.windowClass && !show(icon))
            hidden_ << icon;
    }
    x11::sync(connection_->xcb);
    if (!recordFile)
        return;
    // Icons no tray could take stay recorded for a later show.
    if (hidden_.isEmpty())
        recordFile->remove();
    else
        (void)recordFile->save(hidden_);
}

bool X11TrayHider::show(const HiddenTrayIcon& icon)
{
    if (isEmbedded(icon.window)) {
        setMappedFlag(icon.window, true);
        xcb_discard_reply(connection_->xcb, xcb_map_window_checked(connection_->xcb, icon.window).sequence);
        return true;
    }
    // Mapped at the root it would float on the desktop: only a tray may take it back.
    if (!isTakenOut(icon.window))
        return true;
    const auto host = trayHost();
    if (!host)
        return false;
    setMappedFlag(icon.window, true);
    requestDock(*host, icon.window);
    return true;
}

void X11TrayHider::requestDock(xcb_window_t host, xcb_window_t icon) const
{
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = host;
    event.type = x11::atom(connection_->xcb, "_NET_SYSTEM_TRAY_OPCODE");
    event.data.data32[0] = XCB_CURRENT_TIME;
    event.data.data32[1] = systemTrayRequestDock;
    event.data.data32[2] = icon;
    const auto sent = xcb_send_event_checked(connection_->xcb, 0, host, XCB_EVENT_MASK_NO_EVENT,
                                             reinterpret_cast<const char*>(&event));
    xcb_discard_reply(connection_->xcb, sent.sequence);
}

bool X11TrayHider::isShownInTray(const QSystemTrayIcon& icon) const { return trayHost() && nativeFrame(icon); }

bool X11TrayHider::isEmbedded(xcb_window_t window) const
{
    auto tree =
        fetch<xcb_query_tree_reply_t>(connection_->xcb, xcb_query_tree(connection_->xcb, window), xcb_query_tree_reply);
    return tree && tree->parent != XCB_WINDOW_NONE && tree->parent != tree->root;
}

bool X11TrayHider::isTakenOut(xcb_window_t window) const
{
    xcb_connection_t* xcb = connection_->xcb;
    const auto treeCookie = xcb_query_tree(xcb, window);
    const auto attributesCookie = xcb_get_window_attributes(xcb, window);
    const auto infoCookie = xcb_get_property(xcb, 0, window, x11::atom(xcb, "_XEMBED_INFO"), XCB_ATOM_ANY, 0, 2);
    auto tree = fetch<xcb_query_tree_reply_t>(xcb, treeCookie, xcb_query_tree_reply);
    auto attributes = fetch<xcb_get_window_attributes_reply_t>(xcb, attributesCookie, xcb_get_window_attributes_reply);
    auto info = fetch<xcb_get_property_reply_t>(xcb, infoCookie, xcb_get_property_reply);
    if (!tree || !attributes || !info || tree->parent != tree->root || info->format != 32
        || attributes->map_state != XCB_MAP_STATE_UNMAPPED)
        return false;
    // A window the window manager manages is an application's window, never an icon.
    const auto clients = x11::property32(xcb, connection_->root, x11::atom(xcb, "_NET_CLIENT_LIST"), XCB_ATOM_WINDOW);
    return std::find(clients.begin(), clients.end(), window) == clients.end();
}

bool X11TrayHider::setMappedFlag(xcb_window_t window, bool mapped) const
{
    xcb_connection_t* xcb = connection_->xcb;
    const xcb_atom_t xembedInfo = x11::atom(xcb, "_XEMBED_INFO");
    auto info = fetch<xcb_get_property_reply_t>(xcb, xcb_get_property(xcb, 0, window, xembedInfo, XCB_ATOM_ANY, 0, 2),
                                                xcb_get_property_reply);
    if (!info || info->format != 32 || xcb_get_property_value_length(info.get()) < 8)
        return false;
    const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(info.get()));
    const std::uint32_t updated[2] = {values[0], mapped ? (values[1] | xembedMapped) : (values[1] & ~xembedMapped)};
    const xcb_void_cookie_t flag =
        xcb_change_property_checked(xcb, XCB_PROP_MODE_REPLACE, window, xembedInfo, xembedInfo, 32, 2, updated);
    std::unique_ptr<xcb_generic_error_t, FreeDeleter> flagError(xcb_request_check(xcb, flag));
    return !flagError;
}

void X11TrayHider::watchTray(std::function<void()> changed)
{
    trayChanged_ = std::move(changed);
    if (!trayChanged_ || !connection_) {
        settle_.stop();
        unwatchHostWindows();
        return;
    }
    if (!filterInstalled_) {
        QCoreApplication::instance()->installNativeEventFilter(this);
        filterInstalled_ = true;
    }
    if (const auto host = trayHost())
        watchHostWindows(walkTray(*host).hostWindows);
}

void X11TrayHider::watchHostWindows(const QList<xcb_window_t>& windows)
{
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    for (xcb_window_t window : windows) {
        if (watched_.contains(window))
            continue;
        // Our own event mask on the host's window: the host's own selections stay.
        const auto cookie = xcb_change_window_attributes_checked(connection_->xcb, window, XCB_CW_EVENT_MASK, &mask);
        std::free(xcb_request_check(connection_->xcb, cookie));
        watched_.insert(window);
    }
}

void X11TrayHider::unwatchHostWindows()
{
    if (!connection_)
        return;
    const std::uint32_t none = XCB_EVENT_MASK_NO_EVENT;
    for (xcb_window_t window : std::as_const(watched_)) {
        const auto cookie = xcb_change_window_attributes_checked(connection_->xcb, window, XCB_CW_EVENT_MASK, &none);
        std::free(xcb_request_check(connection_->xcb, cookie));
    }
    watched_.clear();
}

bool X11TrayHider::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (!trayChanged_ || eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The window whose children changed is the first field of each of these events.
    xcb_window_t parent = 0;
    switch (event->response_type & ~0x80) {
    case XCB_CREATE_NOTIFY:
        parent = reinterpret_cast<const xcb_create_notify_event_t*>(event)->parent;
        break;
    case XCB_DESTROY_NOTIFY: {
        const auto* destroyed = reinterpret_cast<const xcb_destroy_notify_event_t*>(event);
        parent = destroyed->event;
        watched_.remove(destroyed->window);
        break;
    }
    case XCB_MAP_NOTIFY:
        parent = reinterpret_cast<const xcb_map_notify_event_t*>(event)->event;
        break;
    case XCB_REPARENT_NOTIFY:
        parent = reinterpret_cast<const xcb_reparent_notify_event_t*>(event)->event;
        break;
    default:
        return false;
    }
    if (watched_.contains(parent))
        settle_.start();
    return false;
}

} // namespace qm
