#pragma once

#include "platform/HiddenTrayIconRecord.hpp"
#include "platform/TrayHider.hpp"
#include "platform/TrayIconSelection.hpp"
#include "platform/x11/X11Connection.hpp"

#include <QAbstractNativeEventFilter>
#include <QList>
#include <QSet>
#include <QTimer>
#include <optional>

namespace qm {

// The tray host is the owner of `_NET_SYSTEM_TRAY_S<screen>`; its icons are the windows
// with `_XEMBED_INFO` whose parent belongs to the host's client. A window is ours when the
// server gave it to Qt's connection (its resource-id base). An icon is hidden by clearing
// the XEMBED_MAPPED flag, unmapping it and taking it out of the tray (reparented to the
// root), so that no host keeps an empty slot for it; showing asks the host to dock it
// again. An application that answers by docking a new icon of its own (GTK makes a new
// window) has its icons hidden in place from then on: cleared flag and unmapped. Our
// icons' frames come from Qt in device-independent pixels and are scaled to the server's.
// While watched, the host's windows report their children's changes (SubstructureNotify).
class X11TrayHider final : public TrayHider, private QAbstractNativeEventFilter {
public:
    // The record of hidden icons sits in the private runtime folder, one per display.
    X11TrayHider();
    ~X11TrayHider() override;
    X11TrayHider(const X11TrayHider&) = delete;
    X11TrayHider& operator=(const X11TrayHider&) = delete;

    bool supportsHiding(const QSystemTrayIcon& separator) const override;
    std::variant<int, TrayHiderError> hideBeyond(const QSystemTrayIcon& separator,
                                                 const QSystemTrayIcon& chevron) override;
    void showHidden() override;
    bool isShownInTray(const QSystemTrayIcon& icon) const override;
    void watchTray(std::function<void()> changed) override;

private:
    struct TrayIcon {
        TrayIconSelection::Icon icon;
        bool shown = false; // mapped, with XEMBED_MAPPED set
    };
    struct TrayTree {
        QList<xcb_window_t> hostWindows;
        QList<xcb_window_t> candidates; // children of the host's windows made by others
    };
    std::optional<xcb_window_t> trayHost() const;
    TrayTree walkTray(xcb_window_t host) const;
    QList<TrayIcon> trayIcons(const TrayTree& tree) const;
    std::optional<QRect> nativeFrame(const QSystemTrayIcon& icon) const;
    std::variant<HiddenTrayIconRecord, QString> record() const;
    std::uint32_t clientOf(xcb_window_t window) const;
    // Unmaps the icon and, unless `inPlace`, takes it out of the tray.
    void hide(xcb_window_t window, bool inPlace);
    // Shows an icon hidden in place, or docks a taken-out one again; false when it is
    // taken out and no tray can take it now.
    bool show(const HiddenTrayIcon& icon);
    // Sets or clears XEMBED_MAPPED; false when the window is gone.
    bool setMappedFlag(xcb_window_t window, bool mapped) const;
    bool isEmbedded(xcb_window_t window) const;
    // Out of the tray and not a window of the desktop: unmapped at the root, unmanaged.
    bool isTakenOut(xcb_window_t window) const;
    void requestDock(xcb_window_t host, xcb_window_t icon) const;
    void watchHostWindows(const QList<xcb_window_t>& windows);
    void unwatchHostWindows();
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

    std::optional<x11::Connection> connection_;
    QList<HiddenTrayIcon> hidden_;
    // Applications whose icons we took out since the last show, and those that docked a
    // new icon after that (hidden in place from then on): by X client.
    QSet<std::uint32_t> takenOutClients_;
    QSet<std::uint32_t> redockingClients_;
    std::function<void()> trayChanged_;
    QSet<xcb_window_t> watched_;
    bool filterInstalled_ = false;
    // A change is a burst of events (a frame made, the icon reparented and mapped).
    QTimer settle_;
};

} // namespace qm
