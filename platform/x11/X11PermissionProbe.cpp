#include "platform/x11/X11PermissionProbe.hpp"
#include "platform/x11/XcbReply.hpp"

#include "platform/x11/X11Connection.hpp"

#include <QGuiApplication>
#include <cstdlib>
#include <memory>

namespace qm {

namespace {

bool hasExtension(xcb_connection_t* xcb, const char* name)
{
    std::unique_ptr<xcb_query_extension_reply_t, FreeDeleter> reply(xcb_query_extension_reply(
        xcb, xcb_query_extension(xcb, static_cast<std::uint16_t>(qstrlen(name)), name), nullptr));
    return reply && reply->present;
}

PermissionStatus missing(QString reason) { return PermissionStatus{false, std::move(reason)}; }

} // namespace

QString X11PermissionProbe::sessionProblem()
{
    const bool waylandSession = qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland")
        || qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
    if (!x11::qtConnection()) {
        return waylandSession
            ? QStringLiteral("This is a Wayland session. Quillmoor needs an X11 session to reach other "
                             "applications' windows, keys and the screen; choose an X11 (Xorg) session "
                             "when you log in.")
            : QStringLiteral("No X11 display is available. Quillmoor needs an X11 session.");
    }
    if (waylandSession) {
        return QStringLiteral(
            "Quillmoor runs under XWayland in a Wayland session, where it cannot reach native "
            "Wayland applications or the whole screen; choose an X11 (Xorg) session when you log in.");
    }
    return {};
}

PermissionStatus X11PermissionProbe::accessibility() const
{
    if (QString problem = sessionProblem(); !problem.isEmpty()) {
        return missing(std::move(problem));
    }
    const auto c = x11::qtConnection();
    if (!hasExtension(c->xcb, "XTEST")) {
        return missing(QStringLiteral("The X server lacks the XTEST extension, which Quillmoor needs to paste and "
                                      "type for you."));
    }
    if (!x11::ewmhWindowManagerName(c->xcb, c->root)) {
        return missing(QStringLiteral("No EWMH window manager is running, so other applications' windows cannot "
                                      "be listed, moved or activated."));
    }
    return PermissionStatus{true, {}};
}

PermissionStatus X11PermissionProbe::screenRecording() const
{
    if (QString problem = sessionProblem(); !problem.isEmpty()) {
        return missing(std::move(problem));
    }
    const auto c = x11::qtConnection();
    auto cookie = xcb_get_image(c->xcb, XCB_IMAGE_FORMAT_Z_PIXMAP, c->root, 0, 0, 1, 1, ~0u);
    xcb_generic_error_t* rawError = nullptr;
    std::unique_ptr<xcb_get_image_reply_t, FreeDeleter> image(xcb_get_image_reply(c->xcb, cookie, &rawError));
    std::unique_ptr<xcb_generic_error_t, FreeDeleter> error(rawError);
    if (!image || error) {
        return missing(QStringLiteral("The X server does not let Quillmoor read the screen."));
    }
    return PermissionStatus{true, {}};
}

} // namespace qm
