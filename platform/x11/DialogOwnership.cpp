#include "platform/x11/DialogOwnership.hpp"

#include "platform/x11/X11Connection.hpp"
#include "platform/x11/XcbReply.hpp"

#include <QDialog>
#include <QEvent>
#include <QWindow>
#include <memory>

namespace qm {

namespace {

bool bypassesWindowManager(const QWidget& window)
{
    const Qt::WindowFlags flags = window.windowFlags();
    return flags.testFlag(Qt::X11BypassWindowManagerHint) || window.windowType() == Qt::Popup
        || window.windowType() == Qt::ToolTip;
}

// The child of the root that holds `window`: the window manager's frame around it.
xcb_window_t topLevelAncestor(xcb_connection_t* xcb, xcb_window_t window)
{
    for (;;) {
        std::unique_ptr<xcb_query_tree_reply_t, FreeDeleter> tree(
            xcb_query_tree_reply(xcb, xcb_query_tree(xcb, window), nullptr));
        if (!tree || tree->parent == XCB_WINDOW_NONE || tree->parent == tree->root) {
            return window;
        }
        window = tree->parent;
    }
}

} // namespace

DialogOwnership::DialogOwnership(QDialog& dialog) : QObject(&dialog), dialog_(dialog)
{
    QWidget* parent = dialog.parentWidget();
    owner_ = parent ? parent->window() : nullptr;
    if (owner_ && bypassesWindowManager(*owner_)) {
        dialog.installEventFilter(this);
    }
}

bool DialogOwnership::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &dialog_ && event->type() == QEvent::Show && !dialogWindow_) {
        // Its native window exists from here on; it is mapped (and framed) when exposed.
        dialogWindow_ = dialog_.windowHandle();
        if (dialogWindow_) {
            dialogWindow_->installEventFilter(this);
        }
    } else if (watched == dialogWindow_ && event->type() == QEvent::Expose && dialogWindow_->isExposed()) {
        keepOwnerBelowDialog();
    }
    return QObject::eventFilter(watched, event);
}

bool DialogOwnership::unmanagedOwnerShows() const
{
    return owner_ && owner_->isVisible() && bypassesWindowManager(*owner_);
}

void DialogOwnership::dialogClosing()
{
    if (!unmanagedOwnerShows()) {
        return;
    }
    owner_->activateWindow();
    // Qt asks with the time of the last event it read. The window manager's focus on the
    // dialog may be newer: the request is then refused, and once the dialog is gone the
    // window manager gives the keys to another application. The keys are the dialog's, so
    // they go to its owner as of now.
    const auto connection = x11::qtConnection();
    if (!connection) {
        return;
    }
    xcb_connection_t* xcb = connection->xcb;
    std::unique_ptr<xcb_get_input_focus_reply_t, FreeDeleter> focus(
        xcb_get_input_focus_reply(xcb, xcb_get_input_focus(xcb), nullptr));
    if (focus && focus->focus == static_cast<xcb_window_t>(dialog_.winId())) {
        xcb_set_input_focus(xcb, XCB_INPUT_FOCUS_PARENT, static_cast<xcb_window_t>(owner_->winId()), XCB_CURRENT_TIME);
        xcb_flush(xcb);
    }
}

void DialogOwnership::keepOwnerBelowDialog()
{
    const auto connection = x11::qtConnection();
    if (!connection || !unmanagedOwnerShows()) {
        return;
    }
    xcb_connection_t* xcb = connection->xcb;
    const xcb_window_t frame = topLevelAncestor(xcb, static_cast<xcb_window_t>(dialog_.winId()));
    const std::uint32_t values[] = {frame, XCB_STACK_MODE_BELOW};
    xcb_configure_window(xcb, static_cast<xcb_window_t>(owner_->winId()),
                         XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE, values);
    xcb_flush(xcb);
}

} // namespace qm
