#pragma once

#include "app/Modules/AltTab/AltTabWindowEntry.hpp"

#include <QSet>
#include <QString>

namespace qm {

class LocalizationManager;

class AltTabApplications;
class WindowServer;

// The switcher's bridge to the desktop: lists the windows worth switching to, front to
// back, and raises, closes or minimises exactly the window an entry names (never one
// found again by its frame or title, which equal frames would confuse). Main thread.
class AltTabWindowEnumerator {
public:
    static constexpr int minimumEdge = 60;               // smaller frames are not listed
    static constexpr double maximumHiddenOpacity = 0.05; // windows this transparent are not listed
    static constexpr int iconEdge = 64;
    // Desktop furniture that shows ordinary windows; matched against the application id
    // and both WM_CLASS parts, ignoring case.
    static const QSet<QString>& ignoredApplicationIDs();

    // All three must outlive the enumerator; `texts` names a window whose application is
    // unknown.
    AltTabWindowEnumerator(WindowServer& windows, AltTabApplications& applications, const LocalizationManager& texts);

    // The windows of other applications, front to back: on this desktop, and with
    // `includeMinimized` also the minimised ones and those on other desktops. Icons (the
    // window's own, else its desktop entry's) only when asked: the palette needs none.
    AltTabWindowList listWindows(bool includeMinimized, bool withIcons) const;

    // Activates the entry's window (restoring it when minimised, going to its desktop
    // first); true when the window manager took the request.
    bool focusWindow(AltTabWindowEntry& entry) const;
    bool closeWindow(const AltTabWindowEntry& entry) const;
    // Marks the entry minimised when the request was taken.
    bool minimizeWindow(AltTabWindowEntry& entry) const;
    // The window is still managed.
    bool exists(const AltTabWindowEntry& entry) const;

private:
    WindowServer& windows_;
    AltTabApplications& applications_;
    const LocalizationManager& texts_;
};

} // namespace qm
