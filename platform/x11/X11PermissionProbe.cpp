/*
 * Tells whether other applications can be driven and whether the screen can be read, by asking the
 * X server at each call, and reports when the first answer may have changed. Both answers begin
 * with the same session check, which has to find Qt's connection before later requests use it.
 * Changes come through a native event filter that looks for a change of the root's check property
 * or the end of the window it named. Either queues a call that follows the check window anew and
 * then runs the stored callback. The callback carries no answer, so its receiver has to ask again.
 */
#include "platform/x11/X11PermissionProbe.hpp"
#include "platform/x11/XcbReply.hpp"

#include "platform/x11/X11Connection.hpp"

#include <QCoreApplication>
#include <QGuiApplication>
#include <cstdlib>
#include <memory>
#include <optional>

namespace qm {

namespace {

bool hasExtension(xcb_connection_t* xcb, const char* name)
{
    // A failed request gives a null reply, which counts as the extension being absent.
    std::unique_ptr<xcb_query_extension_reply_t, FreeDeleter> reply(xcb_query_extension_reply(
        xcb, xcb_query_extension(xcb, static_cast<std::uint16_t>(qstrlen(name)), name), nullptr));
    return reply && reply->present;
}

PermissionStatus missing(PermissionProblem problem, QString reason)
{
    return PermissionStatus{false, std::move(reason), problem};
}

} // namespace

std::optional<PermissionStatus> X11PermissionProbe::sessionProblem()
{
    // Either sign is enough: XDG_SESSION_TYPE=x11 with WAYLAND_DISPLAY set still counts as
    // Wayland, and below is reported as XWayland if Qt has an X connection.
    const bool waylandSession = qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland")
        || qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
    if (!x11::qtConnection()) {
        return waylandSession
            ? missing(PermissionProblem::waylandSession,
                      QStringLiteral("This is a Wayland session. Quillmoor needs an X11 session to reach other "
                                     "applications' windows, keys and the screen; choose an X11 (Xorg) session "
                                     "when you log in."))
            : missing(PermissionProblem::noX11Display,
                      QStringLiteral("No X11 display is available. Quillmoor needs an X11 session."));
    }
    if (waylandSession) {
        return missing(PermissionProblem::xwayland,
                       QStringLiteral("Quillmoor runs under XWayland in a Wayland session, where it cannot reach "
                                      "native Wayland applications or the whole screen; choose an X11 (Xorg) "
                                      "session when you log in."));
    }
    return std::nullopt;
}

PermissionStatus X11PermissionProbe::accessibility() const
{
    if (auto problem = sessionProblem()) {
        return std::move(*problem);
    }
    // Dereferenced unchecked below: sessionProblem() has just returned nothing, which it does only
    // with a connection.
    const auto c = x11::qtConnection();
    if (!hasExtension(c->xcb, "XTEST")) {
        return missing(PermissionProblem::noXTest,
                       QStringLiteral("The X server lacks the XTEST extension, which Quillmoor needs to paste and "
                                      "type for you."));
    }
    if (!x11::ewmhWindowManagerName(c->xcb, c->root)) {
        return missing(PermissionProblem::noWindowManager,
                       QStringLiteral("No EWMH window manager is running, so other applications' windows cannot "
                                      "be listed, moved or activated."));
    }
    return PermissionStatus{true, {}};
}

PermissionStatus X11PermissionProbe::screenRecording() const
{
    if (auto problem = sessionProblem()) {
        return std::move(*problem);
    }
    const auto c = x11::qtConnection();
    // One pixel of the root, in all planes, is a real read at little cost.
    auto cookie = xcb_get_image(c->xcb, XCB_IMAGE_FORMAT_Z_PIXMAP, c->root, 0, 0, 1, 1, ~0u);
    xcb_generic_error_t* rawError = nullptr;
    std::unique_ptr<xcb_get_image_reply_t, FreeDeleter> image(xcb_get_image_reply(c->xcb, cookie, &rawError));
    std::unique_ptr<xcb_generic_error_t, FreeDeleter> error(rawError);
    if (!image || error) {
        return missing(PermissionProblem::screenUnreadable,
                       QStringLiteral("The X server does not let Quillmoor read the screen."));
    }
    return PermissionStatus{true, {}};
}

X11PermissionProbe::~X11PermissionProbe()
{
    if (filtering_) {
        if (auto* app = QCoreApplication::instance()) {
            app->removeNativeEventFilter(this);
        }
    }
}

bool X11PermissionProbe::watchForChanges(std::function<void()> mayHaveChanged)
{
    const auto c = x11::qtConnection();
    if (!c) {
        return false;
    }
    // A later call replaces the callback, while the filter stays installed once.
    mayHaveChanged_ = std::move(mayHaveChanged);
    if (!filtering_) {
        filtering_ = true;
        // Selected before the property is read, so that a change after the read still brings an
        // event.
        x11::addEventMask(c->xcb, c->root, XCB_EVENT_MASK_PROPERTY_CHANGE);
        followCheckWindow();
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    return true;
}

void X11PermissionProbe::followCheckWindow()
{
    const auto c = x11::qtConnection();
    // 0 stands for no check window, and then no destruction matches.
    checkWindow_ = x11::windowProperty(c->xcb, c->root, "_NET_SUPPORTING_WM_CHECK").value_or(0);
    if (checkWindow_ != 0) {
        x11::addEventMask(c->xcb, checkWindow_, XCB_EVENT_MASK_STRUCTURE_NOTIFY);
    }
}

bool X11PermissionProbe::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t" || !mayHaveChanged_) {
        return false;
    }
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit marks events sent by another client; cleared, 0x9C becomes 0x1C (28),
    // PropertyNotify.
    const auto type = event->response_type & ~0x80;
    bool changed = false;
    if (type == XCB_PROPERTY_NOTIFY) {
        const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event);
        const auto c = x11::qtConnection();
        changed = notify->window == c->root && notify->atom == x11::atom(c->xcb, "_NET_SUPPORTING_WM_CHECK");
    } else if (type == XCB_DESTROY_NOTIFY) {
        changed = checkWindow_ != 0 && reinterpret_cast<const xcb_destroy_notify_event_t*>(event)->window == checkWindow_;
    }
    if (changed) {
        // Asked after this event has been handled, not inside Qt's event dispatch.
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Comes first, so that the new window is already followed when the callback runs.
                followCheckWindow();
                // Tested again, since the callback may have been replaced by an empty one while
                // this call was queued.
                if (mayHaveChanged_) {
                    mayHaveChanged_();
                }
            },
            Qt::QueuedConnection);
    }
    // Matched or not, the event goes on to Qt.
    return false;
}

} // namespace qm
