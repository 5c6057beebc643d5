#include "platform/x11/X11FocusArrival.hpp"

#include <QApplication>
#include <QWidget>
#include <xcb/xcb.h>

namespace qm {

X11FocusArrival::X11FocusArrival(std::function<void(QWidget*)> arrived) : arrived_(std::move(arrived))
{
    QCoreApplication::instance()->installNativeEventFilter(this);
}

X11FocusArrival::~X11FocusArrival()
{
    if (auto* app = QCoreApplication::instance()) {
        app->removeNativeEventFilter(this);
    }
}

bool X11FocusArrival::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t") {
        return false;
    }
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & ~0x80) != XCB_FOCUS_IN) {
        return false;
    }
    const auto* focus = reinterpret_cast<const xcb_focus_in_event_t*>(event);
    // The focus itself, given by the window manager (a grab's own notices and the pointer's
    // stand-in focus are not).
    const bool real = (focus->mode == XCB_NOTIFY_MODE_NORMAL || focus->mode == XCB_NOTIFY_MODE_WHILE_GRABBED)
        && focus->detail != XCB_NOTIFY_DETAIL_POINTER && focus->detail != XCB_NOTIFY_DETAIL_POINTER_ROOT
        && focus->detail != XCB_NOTIFY_DETAIL_NONE;
    QWidget* window = real ? QWidget::find(static_cast<WId>(focus->event)) : nullptr;
    if (!window || !window->isWindow() || !window->isVisible()) {
        return false;
    }
    // Only where Qt already counts the window as focused: there it drops this notice.
    if (window->windowHandle() && QGuiApplication::focusWindow() == window->windowHandle()
        && QApplication::activeWindow() != window) {
        QApplication::setActiveWindow(window);
    }
    if (arrived_) {
        arrived_(window);
    }
    return false;
}

} // namespace qm
