#pragma once

#include "app/App/TargetApplication.hpp"
#include "core/Engines/Rect.hpp"
#include "core/Engines/TesselFreeformSelection.hpp"
#include "core/Engines/TesselGridSelection.hpp"
#include "core/Storage/WorkspaceAppCommand.hpp"
#include "core/Storage/WorkspaceWindowLayout.hpp"
#include "platform/ScreenGeometry.hpp"
#include "platform/Screens.hpp"
#include "platform/WindowServer.hpp"

#include <QList>
#include <QPointer>
#include <cstdint>
#include <functional>
#include <optional>

namespace qm {

class PermissionProbe;
class TargetAppTracker;
class DesktopLauncher;

// The one place that moves and resizes other applications' windows. Screens and windows
// are in Qt/X11 coordinates; the frames the grid geometry computes are bottom-left
// (origin bottom-left of the primary screen, y up), and the conversion between the two
// happens here, through the screens' ScreenGeometry. Holds no state of its own; every service may be absent, and
// then there is simply no window to act on.
class WindowTiler {
public:
    // Widths and heights of at most this many points are refused.
    static constexpr double minimumApplySide = 10;
    // Windows smaller than this in either direction are not captured.
    static constexpr double minimumCaptureSide = 80;
    // X11 positions and sizes are 16-bit numbers.
    static constexpr double largestCoordinate = 32767;

    WindowTiler(WindowServer* windows, Screens* screens, const PermissionProbe* probe,
                TargetAppTracker* tracker = nullptr, const DesktopLauncher* launcher = nullptr);

    // An X11 session with XTest and an EWMH window manager, and a window server.
    bool isAccessibilityGranted() const;

    // Its process runs, or, known by its window alone, that window still exists.
    bool isAlive(const TargetApplication& application) const;
    // A window-only application's own window; else the application's active window, else
    // its topmost window that is a normal window,
    // a dialog or a utility window, or that can be resized; none when it has ended.
    std::optional<WindowID> focusedOrFirstWindow(const TargetApplication& application) const;
    std::optional<WindowID> focusedOrFirstWindow(qint64 pid) const;
    // The window's outer frame in bottom-left coordinates.
    std::optional<Rect> bottomLeftFrame(WindowID window) const;

    std::optional<ScreenInfo> screenAtCursor() const;
    // The screen holding the centre of the application's window, else the one it overlaps
    // most (ties to the earlier screen), else the screen under the pointer, the main
    // screen or the first screen.
    std::optional<ScreenInfo> resolvedScreen(const std::optional<TargetApplication>& application) const;
    bool hasResizableWindow(const std::optional<TargetApplication>& application) const;

    // Un-minimises and un-maximises the window, then writes size, position and size
    // again; true when any of the three writes was taken. Refused (nothing is written)
    // for a frame with a non-finite number, a side of 10 points or less, or numbers X11
    // cannot carry.
    bool applyBottomLeftFrame(const Rect& frame, WindowID window) const;

    bool tileFrontmostWindow(const TesselGridSelection& selection, const std::optional<ScreenInfo>& screen, double gap,
                             const std::optional<TargetApplication>& preferred = std::nullopt) const;
    bool tileFrontmostWindow(const TesselFreeformSelection& selection, const std::optional<ScreenInfo>& screen,
                             double gap, const std::optional<TargetApplication>& preferred = std::nullopt) const;
    // The first running instance of the application only.
    bool tileWindowForApplicationID(const QString& applicationID, const TesselGridSelection& selection,
                                    const std::optional<ScreenInfo>& screen, double gap) const;
    bool tileWindowForApplicationID(const QString& applicationID, const TesselFreeformSelection& selection,
                                    const std::optional<ScreenInfo>& screen, double gap) const;
    bool tileWindowForPID(qint64 pid, const TesselGridSelection& selection, const ScreenInfo& screen, double gap) const;
    bool tileWindowForPID(qint64 pid, const TesselFreeformSelection& selection, const ScreenInfo& screen,
                          double gap) const;
    // Exactly this window, whatever application it belongs to.
    bool tileWindow(WindowID window, const TesselGridSelection& selection, const ScreenInfo& screen, double gap) const;

    struct CapturedLayouts {
        QList<WorkspaceWindowLayout> layouts;
        QList<WorkspaceAppCommand> commands; // of the programs started with arguments
    };
    // One layout per running application of the launcher that can be started again (by
    // its desktop-entry id, else its program with the arguments it was started with:
    // never by a window class) and has a qualifying window of at least 80 × 80 points,
    // in the window manager's list order, as fractions of its screen's visible frame
    // measured from the top-left.
    CapturedLayouts captureCurrentWindowLayouts() const;

    // Applications with at least one window, in the window manager's list order, each
    // process once, this program left out; ids and names from the desktop entries where
    // the launcher knows them.
    QList<TargetApplication> runningApplications() const;
    // The entry of runningApplications() for this process, else the application as given.
    TargetApplication named(const TargetApplication& application) const;

    // A display number for a screen, stable across runs (from its output name); none
    // for a screen without a name.
    static std::optional<std::uint32_t> displayID(const ScreenInfo& screen);
    // Whether `point` lies in `frame` the way a pointer position does: left and top
    // edges in, right and bottom edges out.
    static bool pointInFrame(const QPointF& point, const QRectF& frame);
    // The screen overlapping `frame` most; ties and no overlap at all go to the earlier
    // screen. nullopt only for an empty list.
    static std::optional<ScreenInfo> largestOverlap(const QRectF& frame, const QList<ScreenInfo>& screens);
    // The screen's visible frame in the bottom-left coordinates grid geometry uses.
    Rect bottomLeftVisibleFrame(const ScreenInfo& screen) const;

private:
    ScreenGeometry geometry() const;
    std::optional<QRectF> outerFrame(WindowID window) const;
    static double overlap(const QRectF& a, const QRectF& b);
    bool tile(const std::optional<TargetApplication>& application, const std::optional<ScreenInfo>& screen,
              const std::function<Rect(const Rect&)>& frameOn) const;

    QPointer<WindowServer> windows_;
    QPointer<Screens> screens_;
    const PermissionProbe* probe_;
    QPointer<TargetAppTracker> tracker_;
    QPointer<const DesktopLauncher> launcher_;
};

} // namespace qm
