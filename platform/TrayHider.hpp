#pragma once

#include <QString>
#include <functional>
#include <variant>

class QSystemTrayIcon;

namespace qm {

struct TrayHiderError {
    enum class Kind {
        unsupported, // the tray says nowhere where icons sit (a StatusNotifierItem tray)
        notDocked,   // our icons are not in the tray yet
        failed,      // nothing was hidden: `message` says why
    };
    Kind kind = Kind::failed;
    QString message;
};

// Other applications' icons in the desktop's XEmbed system tray, hidden and shown again
// beside two icons of ours: a chevron and a separator. Our own icons are never hidden.
// A hidden icon leaves no empty slot behind where the tray allows. Every hidden icon is
// recorded in a file before it is hidden, so that icons a crashed run left hidden are
// shown again by the next one. Main thread only.
class TrayHider {
public:
    virtual ~TrayHider() = default;

    // Whether this tray lets other applications' icons be hidden beside `separator`: an
    // XEmbed tray host that reports where our icon sits.
    virtual bool supportsHiding(const QSystemTrayIcon& separator) const = 0;
    // Hides every icon of another application on the far side of `separator` from
    // `chevron`, along the tray; how many it hid.
    virtual std::variant<int, TrayHiderError> hideBeyond(const QSystemTrayIcon& separator,
                                                         const QSystemTrayIcon& chevron) = 0;
    // Shows again every icon this run hid, and those an earlier run left recorded; then
    // forgets the record.
    virtual void showHidden() = 0;
    // Whether the tray shows this icon of ours.
    virtual bool isShownInTray(const QSystemTrayIcon& icon) const = 0;
    // Calls `changed` whenever the tray's icons may have changed (one docked, moved or
    // gone), until called again; an empty function stops it. A tray that tells nothing
    // never calls it.
    virtual void watchTray(std::function<void()> changed) = 0;
};

} // namespace qm
