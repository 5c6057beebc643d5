#pragma once

#include "platform/HiddenTrayIconRecord.hpp"
#include "platform/TrayHider.hpp"
#include "platform/TrayIconSelection.hpp"
#include "platform/x11/X11Connection.hpp"

#include <QList>
#include <optional>

namespace qm {

// The tray host is the owner of `_NET_SYSTEM_TRAY_S<screen>`; its icons are the windows
// with `_XEMBED_INFO` whose parent belongs to the host's client. A window is ours when the
// server gave it to Qt's connection (its resource-id base). An icon is hidden by clearing
// the XEMBED_MAPPED flag, which hosts that follow XEmbed obey, and by unmapping it, for
// hosts that do not (tint2); showing does the opposite. Our icons' frames come from Qt
// in device-independent pixels and are scaled to the server's.
class X11TrayHider final : public TrayHider {
public:
    // The record of hidden icons sits in the private runtime folder, one per display.
    X11TrayHider();
    ~X11TrayHider() override;

    bool supportsHiding(const QSystemTrayIcon& separator) const override;
    std::variant<int, TrayHiderError> hideBeyond(const QSystemTrayIcon& separator,
                                                 const QSystemTrayIcon& chevron) override;
    void showHidden() override;
    bool isShownInTray(const QSystemTrayIcon& icon) const override;

private:
    struct TrayIcon {
        TrayIconSelection::Icon icon;
        bool shown = false; // mapped, with XEMBED_MAPPED set
    };
    std::optional<xcb_window_t> trayHost() const;
    QList<TrayIcon> trayIcons(xcb_window_t host) const;
    std::optional<QRect> nativeFrame(const QSystemTrayIcon& icon) const;
    std::variant<HiddenTrayIconRecord, QString> record() const;
    // Sets or clears XEMBED_MAPPED and maps or unmaps; false when the window is gone.
    bool setShown(xcb_window_t window, bool shown) const;
    bool isEmbedded(xcb_window_t window) const;

    std::optional<x11::Connection> connection_;
    QList<HiddenTrayIcon> hidden_;
};

} // namespace qm
