/*
 * Finds Qt's X connection and wraps plain X requests, sent and awaited on the connection passed
 * in. Property reads by name go through atom(), which caches the answers, then through property32
 * or rawProperty, which check the format before the bytes are used. A failed read shows as an
 * empty value or nullopt, so callers cannot tell an absent property from a window that has gone.
 */
#include "platform/x11/X11Connection.hpp"
#include "platform/x11/XcbReply.hpp"

#include <QGuiApplication>
#include <QHash>
#include <QRect>
#include <X11/Xlib.h>
#include <cstdlib>
#include <memory>

namespace qm::x11 {

std::optional<Connection> qtConnection()
{
    // qGuiApp is null before the application object exists, and the interface is null on a
    // platform other than xcb.
    auto* app = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!app || !app->connection()) {
        return std::nullopt;
    }
    Connection c;
    c.xcb = app->connection();
    c.display = app->display();
    if (!c.display) {
        return std::nullopt;
    }
    // The screen the display name chose (":0.1" is screen 1).
    c.screenNumber = DefaultScreen(c.display);
    c.root = static_cast<xcb_window_t>(RootWindow(c.display, c.screenNumber));
    return c;
}

void sync(xcb_connection_t* xcb)
{
    // The server handles requests in order, so a reply to this one proves that the earlier ones
    // are done; its content is not used.
    Reply<xcb_get_input_focus_reply_t> reply(xcb_get_input_focus_reply(xcb, xcb_get_input_focus(xcb), nullptr));
}

xcb_atom_t atom(xcb_connection_t* xcb, const char* name)
{
    // Keyed by name alone and without a lock: callers must stay on one thread and one X server.
    static QHash<QByteArray, xcb_atom_t> cache;
    const QByteArray key(name);
    if (auto it = cache.constFind(key); it != cache.constEnd()) {
        return *it;
    }
    auto cookie = xcb_intern_atom(xcb, 0, static_cast<std::uint16_t>(key.size()), key.constData());
    Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(xcb, cookie, nullptr));
    const xcb_atom_t value = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    // A failed request is not cached, so the next call asks again.
    if (value != XCB_ATOM_NONE) {
        cache.insert(key, value);
    }
    return value;
}

std::vector<std::uint32_t> property32(xcb_connection_t* xcb, xcb_window_t window, xcb_atom_t property, xcb_atom_t type)
{
    if (property == XCB_ATOM_NONE) {
        return {};
    }
    // The length counts 32-bit units: at most 4096 values, 16384 bytes, come back, and a longer
    // property is cut there. A property of another type comes back without its value, hence as an
    // empty list.
    auto cookie = xcb_get_property(xcb, 0, window, property, type, 0, 4096);
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(xcb, cookie, nullptr));
    if (!reply || reply->format != 32) {
        return {};
    }
    const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    return std::vector<std::uint32_t>(data, data + count);
}

std::optional<xcb_window_t> windowProperty(xcb_connection_t* xcb, xcb_window_t window, const char* property)
{
    const auto values = property32(xcb, window, atom(xcb, property), XCB_ATOM_WINDOW);
    if (values.empty() || values.front() == XCB_WINDOW_NONE) {
        return std::nullopt;
    }
    return values.front();
}

static QByteArray rawProperty(xcb_connection_t* xcb, xcb_window_t window, xcb_atom_t property, xcb_atom_t type)
{
    auto cookie = xcb_get_property(xcb, 0, window, property, type, 0, 4096);
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(xcb, cookie, nullptr));
    if (!reply || reply->format != 8) {
        return {};
    }
    return QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())),
                      xcb_get_property_value_length(reply.get()));
}

QString textProperty(xcb_connection_t* xcb, xcb_window_t window, const char* property)
{
    const xcb_atom_t prop = atom(xcb, property);
    if (prop == XCB_ATOM_NONE) {
        return {};
    }
    QByteArray bytes = rawProperty(xcb, window, prop, atom(xcb, "UTF8_STRING"));
    // Also empty when the property exists with another type, which is how a STRING title gets to
    // the second read.
    if (!bytes.isEmpty()) {
        return QString::fromUtf8(bytes);
    }
    return QString::fromLatin1(rawProperty(xcb, window, prop, XCB_ATOM_STRING));
}

std::pair<QString, QString> wmClass(xcb_connection_t* xcb, xcb_window_t window)
{
    const QByteArray bytes = rawProperty(xcb, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING);
    // "xterm\0XTerm\0" splits into "xterm", "XTerm" and an empty last part, which is left out.
    const QList<QByteArray> parts = bytes.split('\0');
    return {parts.size() > 0 ? QString::fromLatin1(parts[0]) : QString(),
            parts.size() > 1 ? QString::fromLatin1(parts[1]) : QString()};
}

void addEventMask(xcb_connection_t* xcb, xcb_window_t window, std::uint32_t mask)
{
    Reply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(xcb, xcb_get_window_attributes(xcb, window), nullptr));
    // Changing the attribute replaces this client's whole mask, so the old bits are ored in: 0x1
    // with a new 0x4 sends 0x5. If the window cannot be read, the new mask goes alone.
    const std::uint32_t combined = (attributes ? attributes->your_event_mask : 0) | mask;
    xcb_change_window_attributes(xcb, window, XCB_CW_EVENT_MASK, &combined);
    xcb_flush(xcb);
}

std::optional<QString> ewmhWindowManagerName(xcb_connection_t* xcb, xcb_window_t root)
{
    // The manager's check window names itself; a stale property left by a manager that
    // has gone points to a window that no longer does.
    const auto check = windowProperty(xcb, root, "_NET_SUPPORTING_WM_CHECK");
    if (!check || windowProperty(xcb, *check, "_NET_SUPPORTING_WM_CHECK") != check) {
        return std::nullopt;
    }
    return textProperty(xcb, *check, "_NET_WM_NAME");
}

std::optional<QRect> rootGeometry(xcb_connection_t* xcb, xcb_window_t window)
{
    Reply<xcb_get_geometry_reply_t> geo(xcb_get_geometry_reply(xcb, xcb_get_geometry(xcb, window), nullptr));
    if (!geo) {
        return std::nullopt;
    }
    // Geometry gives x and y relative to the parent, which may be the manager's frame; translating
    // the window's own (0, 0) gives its place on the root.
    Reply<xcb_translate_coordinates_reply_t> pos(
        xcb_translate_coordinates_reply(xcb, xcb_translate_coordinates(xcb, window, geo->root, 0, 0), nullptr));
    if (!pos) {
        return std::nullopt;
    }
    return QRect(pos->dst_x, pos->dst_y, geo->width, geo->height);
}

} // namespace qm::x11
