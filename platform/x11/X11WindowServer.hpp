#pragma once

#include "platform/WindowServer.hpp"
#include "platform/x11/X11Connection.hpp"

#include <QAbstractNativeEventFilter>
#include <QHash>
#include <QImage>
#include <mutex>

namespace qm {

// EWMH through the running window manager, on Qt's own X connection: the client
// lists, _NET_ACTIVE_WINDOW (watched on the root window), window types, states and
// allowed actions, frame extents, and moves and resizes as _NET_MOVERESIZE_WINDOW
// requests (a plain ConfigureWindow where the window manager lacks them).
class X11WindowServer final : public WindowServer, private QAbstractNativeEventFilter {
    Q_OBJECT
public:
    explicit X11WindowServer(QObject* parent = nullptr);
    ~X11WindowServer() override;

    std::optional<WindowID> activeWindow() const override;
    QList<WindowID> clientWindows() const override;
    QList<WindowID> clientWindowsFrontToBack() const override;
    std::optional<WindowDescription> describe(WindowID window) const override;
    std::optional<QRect> outerFrame(WindowID window) const override;
    std::optional<QRect> clientArea(WindowID window) const override;
    QImage icon(WindowID window, int edge) const override;
    QList<QImage> icons(const QList<WindowID>& windows, int edge) const override;
    QList<WindowSnapshot> snapshots(const QList<WindowID>& windows) const override;
    std::optional<WindowID> windowUnderPointer() const override;
    std::optional<std::uint32_t> currentDesktop() const override;
    std::optional<std::uint64_t> processStartTime(qint64 pid) const override;
    qint64 ownProcessID() const override;
    QString ownApplicationID() const override;

    bool restoreMinimized(WindowID window) override;
    bool leaveMaximizedAndFullScreen(WindowID window) override;
    bool setOuterSize(WindowID window, QSize size) override;
    bool setOuterPosition(WindowID window, QPoint topLeft) override;
    bool activate(WindowID window) override;
    bool close(WindowID window) override;
    bool minimize(WindowID window) override;
    bool switchToDesktop(std::uint32_t desktop) override;

    struct Extents {
        int left = 0;
        int right = 0;
        int top = 0;
        int bottom = 0;
    };

private:
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

    // The client's own geometry in root coordinates and its frame extents; nullopt when
    // the window is gone.
    struct Placement {
        QRect client;
        Extents extents;
    };
    std::optional<Placement> placement(WindowID window) const;
    bool windowManagerSupports(const char* atomName) const;
    bool exists(WindowID window) const;
    bool sendToRoot(WindowID window, const char* messageType, const std::uint32_t (&data)[5]) const;
    bool configure(WindowID window, std::uint16_t mask, const std::uint32_t* values) const;
    bool moveResize(WindowID window, std::optional<QPoint> frameTopLeft, std::optional<QSize> clientSize);

    std::optional<x11::Connection> connection_;
    // Every property change on the root window passes the filter.
    xcb_atom_t activeWindowAtom_ = XCB_ATOM_NONE;
    // The last listing's icons, as scaled, by their pixels and edge.
    struct ScaledIconKey {
        std::size_t pixels;
        int width;
        int height;
        int edge;
        friend bool operator==(const ScaledIconKey&, const ScaledIconKey&) = default;
        friend std::size_t qHash(const ScaledIconKey& key, std::size_t seed = 0)
        {
            return qHashMulti(seed, key.pixels, key.width, key.height, key.edge);
        }
    };
    mutable std::mutex iconsMutex_;
    mutable QHash<ScaledIconKey, QImage> scaledIcons_;
};

} // namespace qm
