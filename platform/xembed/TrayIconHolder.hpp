#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qm {

// The program's icon in an XEmbed tray, docked by the launcher before Qt is loaded and then
// held by a small child process of its own for the life of the program: it draws the icon
// and tells the program of every click and hover over a socket. No Qt.
class TrayIconHolder {
public:
    struct Identity {
        std::uint32_t pid = 0;    // _NET_WM_PID: the process the user started
        std::string instanceName; // WM_CLASS, as the program's own windows carry it
        std::string className;
    };

    // Connected, the icon's window made and the dock request sent; nothing without a display
    // or a tray manager, or when anything fails.
    static std::unique_ptr<TrayIconHolder> dock(Identity identity);
    // Takes the window away and disconnects (in the process that still owns them).
    ~TrayIconHolder();
    TrayIconHolder(const TrayIconHolder&) = delete;
    TrayIconHolder& operator=(const TrayIconHolder&) = delete;

    int connectionDescriptor() const;

    // In the child after fork(): serves the icon until the program's end of `socket` closes.
    // Blocks in poll() between events; returns the child's exit status.
    int serve(int socket);

    // In the parent after fork(): forgets the connection without closing the icon, which
    // the child holds (the descriptor closes at exec).
    void leaveToChild();

private:
    TrayIconHolder() = default;
    bool connect();
    bool findManager();
    bool makeWindow();
    bool requestDock();
    void withdraw();
    void paint();
    void drawPixels(int x, int y, int width, int height, const std::uint32_t* pixels);
    void tell(int kind, int button);
    bool handle(const xcb_generic_event_t& event);

    Identity identity_;
    xcb_connection_t* xcb_ = nullptr;
    xcb_screen_t* screen_ = nullptr;
    int screenNumber_ = 0;
    int socket_ = -1;
    std::uint32_t manager_ = 0;
    std::uint32_t window_ = 0;
    std::uint32_t visual_ = 0;
    std::uint32_t colormap_ = 0;
    std::uint8_t depth_ = 0;
    bool argb_ = false;
    int width_ = 22;
    int height_ = 22;
    int artEdge_ = 0;
    std::vector<std::uint32_t> art_;
    struct Atoms {
        std::uint32_t selection, opcode, trayVisual, xembedInfo, wmPid, manager, netWmName, utf8;
    } atoms_{};
    std::uint32_t gc_ = 0;
};

} // namespace qm
