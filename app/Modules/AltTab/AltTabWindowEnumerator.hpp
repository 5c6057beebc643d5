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

    // The client windows, front to back, each once: what a listing describes.
    QList<WindowID> candidates() const;
    // Those of `windows` worth switching to, in their order, described in one round of
    // requests: on this desktop, and with `includeMinimized` also the minimised ones and
    // those on other desktops. Without icons (`readIcons`).
    AltTabWindowList describe(const QList<WindowID>& windows, bool includeMinimized) const;
    // The windows of other applications, front to back: `describe` over every candidate.
    AltTabWindowList listWindows(bool includeMinimized) const;
    // The icons of the entries that have none read yet, in one round: the window's own,
    // else its desktop entry's.
    void readIcons(const AltTabWindowList& entries) const;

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
