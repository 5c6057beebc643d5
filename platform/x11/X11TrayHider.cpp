#include "platform/x11/X11TrayHider.hpp"
#include "platform/x11/XcbReply.hpp"

#include "platform/UserRuntimeFolder.hpp"

#include <QGuiApplication>
#include <QScreen>
#include <QSystemTrayIcon>
#include <X11/Xlib.h>
#include <cmath>
#include <cstdlib>
#include <memory>

namespace qm {

namespace {

constexpr std::uint32_t xembedMapped = 1;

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

X11TrayHider::X11TrayHider() : connection_(x11::qtConnection()) { }

X11TrayHider::~X11TrayHider() = default;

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

QList<X11TrayHider::TrayIcon> X11TrayHider::trayIcons(xcb_window_t host) const
{
    xcb_connection_t* xcb = connection_->xcb;
    const xcb_setup_t* setup = xcb_get_setup(xcb);
    const std::uint32_t clientMask = ~setup->resource_id_mask;
    const std::uint32_t hostClient = host & clientMask;
    const std::uint32_t ownClient = setup->resource_id_base & clientMask;

    // The whole tree, one batch of requests per level: the host's windows may sit
    // anywhere (a panel inside a window manager's frame).
    QList<xcb_window_t> candidates;
    std::vector<xcb_window_t> level{connection_->root};
    while (!level.empty()) {
        std::vector<xcb_query_tree_cookie_t> cookies;
        cookies.reserve(level.size());
        for (xcb_window_t window : level)
            cookies.push_back(xcb_query_tree(xcb, window));
        std::vector<xcb_window_t> next;
        for (std::size_t i = 0; i < level.size(); ++i) {
            auto tree = fetch<xcb_query_tree_reply_t>(xcb, cookies[i], xcb_query_tree_reply);
            if (!tree)
                continue;
            const xcb_window_t* children = xcb_query_tree_children(tree.get());
            const int count = xcb_query_tree_children_length(tree.get());
            const bool parentIsHost = (level[i] & clientMask) == hostClient;
            for (int c = 0; c < count; ++c) {
                if (parentIsHost && (children[c] & clientMask) != hostClient)
                    candidates << children[c];
                next.push_back(children[c]);
            }
        }
        level = std::move(next);
    }

    const xcb_atom_t xembedInfo = x11::atom(xcb, "_XEMBED_INFO");
    struct Pending {
        xcb_get_property_cookie_t info;
        xcb_get_window_attributes_cookie_t attributes;
        xcb_get_geometry_cookie_t geometry;
        xcb_translate_coordinates_cookie_t position;
    };
    std::vector<Pending> pending;
    pending.reserve(static_cast<std::size_t>(candidates.size()));
    for (xcb_window_t window : std::as_const(candidates))
        pending.push_back({xcb_get_property(xcb, 0, window, xembedInfo, XCB_ATOM_ANY, 0, 2),
                           xcb_get_window_attributes(xcb, window), xcb_get_geometry(xcb, window),
                           xcb_translate_coordinates(xcb, window, connection_->root, 0, 0)});
    QList<TrayIcon> icons;
    for (qsizetype i = 0; i < candidates.size(); ++i) {
        const Pending& p = pending[static_cast<std::size_t>(i)];
        auto info = fetch<xcb_get_property_reply_t>(xcb, p.info, xcb_get_property_reply);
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
        icon.icon.own = (candidates[i] & clientMask) == ownClient;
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
    const QList<TrayIcon> icons = trayIcons(*host);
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
    for (const HiddenTrayIcon& icon : std::as_const(toHide)) {
        if (!hidden_.contains(icon))
            hidden_ << icon;
        if (setShown(icon.window, false))
            ++count;
    }
    return count;
}

void X11TrayHider::showHidden()
{
    // Without an X server to show them on, the record stays for a run that has one.
    if (!connection_)
        return;
    QList<HiddenTrayIcon> icons = std::exchange(hidden_, {});
    auto file = record();
    const auto* recordFile = std::get_if<HiddenTrayIconRecord>(&file);
    if (recordFile)
        for (const HiddenTrayIcon& icon : recordFile->load())
            if (!icons.contains(icon))
                icons << icon;
    for (const HiddenTrayIcon& icon : std::as_const(icons)) {
        // Only the same window, still in a tray: shown at the root it would float on the
        // desktop.
        if (x11::wmClass(connection_->xcb, icon.window).second == icon.windowClass && isEmbedded(icon.window))
            setShown(icon.window, true);
    }
    x11::sync(connection_->xcb);
    if (recordFile)
        recordFile->remove();
}

bool X11TrayHider::isShownInTray(const QSystemTrayIcon& icon) const { return trayHost() && nativeFrame(icon); }

bool X11TrayHider::isEmbedded(xcb_window_t window) const
{
    auto tree =
        fetch<xcb_query_tree_reply_t>(connection_->xcb, xcb_query_tree(connection_->xcb, window), xcb_query_tree_reply);
    return tree && tree->parent != XCB_WINDOW_NONE && tree->parent != tree->root;
}

bool X11TrayHider::setShown(xcb_window_t window, bool shown) const
{
    xcb_connection_t* xcb = connection_->xcb;
    const xcb_atom_t xembedInfo = x11::atom(xcb, "_XEMBED_INFO");
    auto info = fetch<xcb_get_property_reply_t>(xcb, xcb_get_property(xcb, 0, window, xembedInfo, XCB_ATOM_ANY, 0, 2),
                                                xcb_get_property_reply);
    if (!info || info->format != 32 || xcb_get_property_value_length(info.get()) < 8)
        return false;
    const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(info.get()));
    const std::uint32_t updated[2] = {values[0], shown ? (values[1] | xembedMapped) : (values[1] & ~xembedMapped)};
    const xcb_void_cookie_t flag =
        xcb_change_property_checked(xcb, XCB_PROP_MODE_REPLACE, window, xembedInfo, xembedInfo, 32, 2, updated);
    const xcb_void_cookie_t map = shown ? xcb_map_window_checked(xcb, window) : xcb_unmap_window_checked(xcb, window);
    std::unique_ptr<xcb_generic_error_t, FreeDeleter> flagError(xcb_request_check(xcb, flag));
    std::unique_ptr<xcb_generic_error_t, FreeDeleter> mapError(xcb_request_check(xcb, map));
    return !flagError && !mapError;
}

} // namespace qm
