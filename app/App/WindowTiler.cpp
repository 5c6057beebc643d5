/*
 * Moves and sizes other applications' windows, and records where they stand. The public tiling
 * methods settle which application is meant and hand tile a function that computes the frame; tile
 * picks the screen and the window, and applyBottomLeftFrame converts, rounds and sends the result
 * to the window server. Frames are computed with the origin at the bottom left, while the window
 * server counts from the top left, so geometry() converts between the two. The capture of layouts
 * uses the same search for windows, but stores fractions of a screen's visible frame.
 */
#include "app/App/WindowTiler.hpp"

#include "app/App/TargetAppTracker.hpp"
#include "core/Engines/TesselGridMath.hpp"
#include "platform/DesktopLauncher.hpp"
#include "platform/PermissionProbe.hpp"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <cmath>

namespace qm {

namespace {

// Converting with no screen at all still needs a primary height.
constexpr double fallbackPrimaryHeight = 900;

Rect toRect(const QRectF& r) { return Rect{r.x(), r.y(), r.width(), r.height()}; }

// A resizable window counts whatever its role; one of fixed size counts only as a standard, dialog
// or floating window.
bool isQualifying(const WindowDescription& window)
{
    return window.role == WindowRole::standard || window.role == WindowRole::dialog
        || window.role == WindowRole::floating || window.resizable;
}

} // namespace

WindowTiler::WindowTiler(WindowServer* windows, Screens* screens, const PermissionProbe* probe,
                         TargetAppTracker* tracker, const DesktopLauncher* launcher)
    : windows_(windows), screens_(screens), probe_(probe), tracker_(tracker), launcher_(launcher)
{ }

bool WindowTiler::isAccessibilityGranted() const { return windows_ && probe_ && probe_->accessibility().granted; }

// Built anew on each call, so a change of screens is taken up by the next conversion. The fallback
// has a height but no width, as flipping between the two origins needs only the height.
ScreenGeometry WindowTiler::geometry() const
{
    if (screens_ && (!screens_->screens().isEmpty() || screens_->mainScreen())) {
        return screens_->geometry();
    }
    return ScreenGeometry(QRectF(0, 0, 0, fallbackPrimaryHeight));
}

// An application known by its window lives as long as that window can be described; its process
// may be empty and is not looked at. Otherwise the process itself is asked for.
bool WindowTiler::isAlive(const TargetApplication& application) const
{
    if (!windows_) {
        return false;
    }
    if (application.window) {
        return windows_->describe(*application.window).has_value();
    }
    return windows_->isRunning(application.process);
}

// The active window wins if it belongs to the process and qualifies; else the frontmost one that
// does. For example, with another program's window active, the search goes down the stacking order
// until it meets this pid.
std::optional<WindowID> WindowTiler::focusedOrFirstWindow(const TargetApplication& application) const
{
    if (!isAlive(application)) {
        return std::nullopt;
    }
    // Known by its window alone: that window is the one, whatever its type says.
    if (application.window) {
        return application.window;
    }
    const qint64 pid = application.process.pid;
    auto belongs = [&](const std::optional<WindowDescription>& d) { return d && d->pid == pid && isQualifying(*d); };
    if (const auto active = windows_->activeWindow(); active && belongs(windows_->describe(*active))) {
        return active;
    }
    for (WindowID window : windows_->clientWindowsFrontToBack()) {
        if (belongs(windows_->describe(window))) {
            return window;
        }
    }
    return std::nullopt;
}

// The pid is first turned into a process identity, which the check for a running process needs; a
// pid that cannot be identified gives no window.
std::optional<WindowID> WindowTiler::focusedOrFirstWindow(qint64 pid) const
{
    if (!windows_) {
        return std::nullopt;
    }
    const auto process = windows_->identify(pid);
    if (!process) {
        return std::nullopt;
    }
    return focusedOrFirstWindow(TargetApplication{*process, {}, {}});
}

std::optional<Rect> WindowTiler::bottomLeftFrame(WindowID window) const
{
    if (!windows_) {
        return std::nullopt;
    }
    const auto frame = windows_->outerFrame(window);
    if (!frame) {
        return std::nullopt;
    }
    return toRect(geometry().toBottomLeft(QRectF(*frame)));
}

// The left and top edges belong to the frame, the right and bottom ones do not. With screens at 0
// to 1920 and 1920 to 3840, a point at x = 1920 is on the second alone.
bool WindowTiler::pointInFrame(const QPointF& p, const QRectF& f)
{
    return p.x() >= f.x() && p.x() < f.x() + f.width() && p.y() >= f.y() && p.y() < f.y() + f.height();
}

// Zero for frames that only touch or lie apart.
double WindowTiler::overlap(const QRectF& a, const QRectF& b)
{
    const QRectF both = a.intersected(b);
    return both.isValid() ? both.width() * both.height() : 0.0;
}

std::optional<QRectF> WindowTiler::outerFrame(WindowID window) const
{
    if (!windows_) {
        return std::nullopt;
    }
    const auto frame = windows_->outerFrame(window);
    return frame ? std::optional(QRectF(*frame)) : std::nullopt;
}

Rect WindowTiler::bottomLeftVisibleFrame(const ScreenInfo& screen) const
{
    return toRect(geometry().toBottomLeft(screen.visibleFrame));
}

// A cursor on none of the screens, as in a gap between them, gives the main screen.
std::optional<ScreenInfo> WindowTiler::screenAtCursor() const
{
    if (!screens_) {
        return std::nullopt;
    }
    const QPointF cursor = screens_->cursorLocation();
    for (const ScreenInfo& screen : screens_->screens()) {
        if (pointInFrame(cursor, screen.frame)) {
            return screen;
        }
    }
    return screens_->mainScreen();
}

// Gives a screen even when the frame overlaps none: the first one then stays the best with an area
// of zero. A caller that needs a real overlap must check for it, as resolvedScreen does.
std::optional<ScreenInfo> WindowTiler::largestOverlap(const QRectF& frame, const QList<ScreenInfo>& screens)
{
    if (screens.isEmpty()) {
        return std::nullopt;
    }
    const ScreenInfo* best = &screens.first();
    double bestArea = overlap(best->frame, frame);
    for (const ScreenInfo& screen : screens) {
        const double area = overlap(screen.frame, frame);
        if (area > bestArea) { // strictly: a tie stays with the earlier screen
            best = &screen;
            bestArea = area;
        }
    }
    return *best;
}

// Goes from the most to the least certain: the screen holding the centre of the application's
// window, the one it overlaps most, the one under the cursor, and then whatever screen there is. A
// window wholly off the screens falls through to the cursor. Without the accessibility grant the
// application is not looked at.
std::optional<ScreenInfo> WindowTiler::resolvedScreen(const std::optional<TargetApplication>& application) const
{
    if (!screens_) {
        return std::nullopt;
    }
    const QList<ScreenInfo> all = screens_->screens();
    if (application && isAccessibilityGranted()) {
        const auto window = focusedOrFirstWindow(*application);
        const auto frame = window ? outerFrame(*window) : std::nullopt;
        if (frame) {
            const QPointF centre = frame->center();
            for (const ScreenInfo& screen : all) {
                if (pointInFrame(centre, screen.frame)) {
                    return screen;
                }
            }
            if (const auto best = largestOverlap(*frame, all); best && overlap(best->frame, *frame) > 0) {
                return best;
            }
        }
    }
    if (auto screen = screenAtCursor()) {
        return screen;
    }
    if (auto main = screens_->mainScreen()) {
        return main;
    }
    if (!all.isEmpty()) {
        return all.first();
    }
    return std::nullopt;
}

// Holds for any window focusedOrFirstWindow accepts, so a dialog of fixed size counts as well.
bool WindowTiler::hasResizableWindow(const std::optional<TargetApplication>& application) const
{
    return isAccessibilityGranted() && application && focusedOrFirstWindow(*application).has_value();
}

// Sends a frame in bottom-left coordinates to the window. The numbers are checked before the
// window is touched, so a refused frame leaves a minimized or maximized window as it was.
bool WindowTiler::applyBottomLeftFrame(const Rect& frame, WindowID window) const
{
    // Undefined numbers would reach the window manager as garbage: refuse them, like a
    // frame too small to use.
    if (!std::isfinite(frame.x) || !std::isfinite(frame.y) || !std::isfinite(frame.width)
        || !std::isfinite(frame.height)) {
        return false;
    }
    if (frame.width <= minimumApplySide || frame.height <= minimumApplySide) {
        return false;
    }
    if (!windows_) {
        return false;
    }
    const QRectF x11 = geometry().toTopLeft(QRectF(frame.x, frame.y, frame.width, frame.height));
    // Whole pixels, edges rounded half away from zero so neighbours stay neighbours.
    const double left = std::round(x11.x());
    const double top = std::round(x11.y());
    const double right = std::round(x11.x() + x11.width());
    const double bottom = std::round(x11.y() + x11.height());
    // Checked before the casts to int below, where a double out of range would be undefined. The
    // differences are checked too: a left edge near the negative limit and a right edge near the
    // positive one each pass, yet the width between them is about twice the limit.
    for (double v : {left, top, right, bottom, right - left, bottom - top}) {
        if (std::fabs(v) > largestCoordinate) {
            return false;
        }
    }
    const auto description = windows_->describe(window);
    if (!description) {
        return false;
    }
    // A minimized, maximized or full-screen window is brought back to its normal state before it
    // is given a size and a position.
    if (description->minimized) {
        windows_->restoreMinimized(window);
    }
    if (description->maximized || description->fullScreen) {
        windows_->leaveMaximizedAndFullScreen(window);
    }
    // The size comes from the rounded edges, not from a rounded width. Windows at 0 to 640.5 and
    // 640.5 to 1281 become 641 and 640 wide and meet at 641, with no gap or overlap.
    const QSize size(static_cast<int>(right - left), static_cast<int>(bottom - top));
    const QPoint position(static_cast<int>(left), static_cast<int>(top));
    // Size first so the move is not clamped at the old size by the screen's edge, then
    // the size again in case the move was what kept it from fitting.
    const bool sized = windows_->setOuterSize(window, size);
    const bool moved = windows_->setOuterPosition(window, position);
    const bool resized = windows_->setOuterSize(window, size);
    // One accepted request is enough for success, so true does not promise that the window has
    // exactly the frame asked for.
    return sized || moved || resized;
}

// The shared end of the tiling methods. `frameOn` gets the visible frame of the chosen screen in
// bottom-left coordinates and returns the window's frame in the same ones. A screen passed in
// overrides the one the window is on, which is how a window moves to another display.
bool WindowTiler::tile(const std::optional<TargetApplication>& application, const std::optional<ScreenInfo>& screen,
                       const std::function<Rect(const Rect&)>& frameOn) const
{
    if (!application || !isAlive(*application)) {
        return false;
    }
    const std::optional<ScreenInfo> target = screen ? screen : resolvedScreen(application);
    if (!target) {
        return false;
    }
    const auto window = focusedOrFirstWindow(*application);
    if (!window) {
        return false;
    }
    return applyBottomLeftFrame(frameOn(bottomLeftVisibleFrame(*target)), *window);
}

// A preferred application goes before the tracker's. With neither, the application stays empty and
// tile returns false.
bool WindowTiler::tileFrontmostWindow(const TesselGridSelection& selection, const std::optional<ScreenInfo>& screen,
                                      double gap, const std::optional<TargetApplication>& preferred) const
{
    if (!isAccessibilityGranted()) {
        return false;
    }
    const auto application = preferred ? preferred : (tracker_ ? tracker_->resolveTargetApplication() : std::nullopt);
    return tile(application, screen, [&](const Rect& visible) {
        return TesselGridMath::targetFrame(selection, visible, GridCoordinateOrigin::bottomLeft, gap);
    });
}

bool WindowTiler::tileFrontmostWindow(const TesselFreeformSelection& selection, const std::optional<ScreenInfo>& screen,
                                      double gap, const std::optional<TargetApplication>& preferred) const
{
    if (!isAccessibilityGranted()) {
        return false;
    }
    const auto application = preferred ? preferred : (tracker_ ? tracker_->resolveTargetApplication() : std::nullopt);
    return tile(application, screen, [&](const Rect& visible) {
        return TesselGridMath::targetFrame(selection, visible, GridCoordinateOrigin::bottomLeft, gap);
    });
}

// Takes the first running application with this ID, in the order of runningApplications. If none
// has it, `first` stays empty and tile refuses it.
bool WindowTiler::tileWindowForApplicationID(const QString& applicationID, const TesselGridSelection& selection,
                                             const std::optional<ScreenInfo>& screen, double gap) const
{
    if (!isAccessibilityGranted()) {
        return false;
    }
    std::optional<TargetApplication> first;
    for (const TargetApplication& app : runningApplications()) {
        if (app.applicationID == applicationID) {
            first = app;
            break;
        }
    }
    return tile(first, screen, [&](const Rect& visible) {
        return TesselGridMath::targetFrame(selection, visible, GridCoordinateOrigin::bottomLeft, gap);
    });
}

bool WindowTiler::tileWindowForApplicationID(const QString& applicationID, const TesselFreeformSelection& selection,
                                             const std::optional<ScreenInfo>& screen, double gap) const
{
    if (!isAccessibilityGranted()) {
        return false;
    }
    std::optional<TargetApplication> first;
    for (const TargetApplication& app : runningApplications()) {
        if (app.applicationID == applicationID) {
            first = app;
            break;
        }
    }
    return tile(first, screen, [&](const Rect& visible) {
        return TesselGridMath::targetFrame(selection, visible, GridCoordinateOrigin::bottomLeft, gap);
    });
}

bool WindowTiler::tileWindowForPID(qint64 pid, const TesselGridSelection& selection, const ScreenInfo& screen,
                                   double gap) const
{
    if (!isAccessibilityGranted()) {
        return false;
    }
    // windows_ needs no check of its own here, since isAccessibilityGranted is false without it.
    const auto process = windows_->identify(pid);
    if (!process) {
        return false;
    }
    return tile(TargetApplication{*process, {}, {}}, screen, [&](const Rect& visible) {
        return TesselGridMath::targetFrame(selection, visible, GridCoordinateOrigin::bottomLeft, gap);
    });
}

bool WindowTiler::tileWindowForPID(qint64 pid, const TesselFreeformSelection& selection, const ScreenInfo& screen,
                                   double gap) const
{
    if (!isAccessibilityGranted()) {
        return false;
    }
    const auto process = windows_->identify(pid);
    if (!process) {
        return false;
    }
    return tile(TargetApplication{*process, {}, {}}, screen, [&](const Rect& visible) {
        return TesselGridMath::targetFrame(selection, visible, GridCoordinateOrigin::bottomLeft, gap);
    });
}

bool WindowTiler::tileWindow(WindowID window, const TesselGridSelection& selection, const ScreenInfo& screen,
                             double gap) const
{
    if (!isAccessibilityGranted()) {
        return false;
    }
    // Only the window is filled in. isAlive and focusedOrFirstWindow look at it before the
    // process, so the empty process is never used, and the window need not qualify by its role.
    return tile(TargetApplication{{}, {}, {}, window}, screen, [&](const Rect& visible) {
        return TesselGridMath::targetFrame(selection, visible, GridCoordinateOrigin::bottomLeft, gap);
    });
}

// One entry for each process with a client window, ourselves left out. Window classes serve as ID
// and name at first; the launcher's names then replace them where it knows the process or its
// class.
QList<TargetApplication> WindowTiler::runningApplications() const
{
    QList<TargetApplication> apps;
    if (!windows_) {
        return apps;
    }
    const qint64 ownPid = windows_->ownProcessID();
    const QString ownID = windows_->ownApplicationID();
    QSet<qint64> seen;
    QHash<qint64, QString> classOfPid;
    for (WindowID window : windows_->clientWindows()) {
        const auto d = windows_->describe(window);
        if (!d || d->pid <= 0 || d->pid == ownPid || seen.contains(d->pid)) {
            continue;
        }
        const QString klass = d->wmClass.isEmpty() ? d->wmInstance : d->wmClass;
        if (!ownID.isEmpty() && klass == ownID) {
            continue;
        }
        const auto process = windows_->identify(d->pid);
        if (!process) {
            continue;
        }
        // Marked only once the process is accepted, so a window passed over above does not keep a
        // later window of the same process from adding it.
        seen.insert(d->pid);
        classOfPid.insert(d->pid, klass);
        apps.append(TargetApplication{*process, klass, klass});
    }
    if (!launcher_) {
        return apps;
    }
    // The launcher names applications after their desktop entries; another instance
    // of the same program shares its window class.
    QHash<qint64, RunningApplication> byPid;
    QHash<QString, RunningApplication> byClass;
    for (const RunningApplication& running : launcher_->runningApplications()) {
        byPid.insert(running.pid, running);
        // If the launcher lists pid 10 and its window has the class "editor", then pid 11 with the
        // same class, unknown to the launcher, takes pid 10's ID and name. Of several known
        // processes in one class, the last listed counts.
        if (const auto it = classOfPid.constFind(running.pid); it != classOfPid.constEnd()) {
            byClass.insert(*it, running);
        }
    }
    for (TargetApplication& app : apps) {
        const auto pidIt = byPid.constFind(app.process.pid);
        // applicationID still holds the window class here; it is replaced only below, after the
        // lookup.
        const auto classIt = byClass.constFind(app.applicationID);
        const RunningApplication* known = pidIt != byPid.constEnd() ? &*pidIt
            : classIt != byClass.constEnd()                         ? &*classIt
                                                                    : nullptr;
        if (known) {
            app.applicationID = known->applicationID;
            app.name = known->name;
        }
    }
    return apps;
}

// Finds the ID and name for an application known by its process. One known by its window, or no
// longer running, comes back unchanged.
TargetApplication WindowTiler::named(const TargetApplication& application) const
{
    if (application.window) {
        return application;
    }
    for (const TargetApplication& app : runningApplications()) {
        if (app.process == application.process) {
            return app;
        }
    }
    return application;
}

// Records at most one window for each application the launcher can start again. Positions are
// fractions of the screen's visible frame, measured from its top left, so a layout does not depend
// on the resolution.
WindowTiler::CapturedLayouts WindowTiler::captureCurrentWindowLayouts() const
{
    CapturedLayouts captured;
    QList<WorkspaceWindowLayout>& layouts = captured.layouts;
    if (!isAccessibilityGranted() || !screens_ || screens_->screens().isEmpty() || !launcher_) {
        return captured;
    }
    const qint64 ownPid = windows_->ownProcessID();
    const QString ownID = windows_->ownApplicationID();
    for (const RunningApplication& app : launcher_->runningApplications()) {
        // A workspace opens what it stores: a window class alone could not be started.
        const auto target = launcher_->relaunchTarget(app);
        if (!target || (app.pid > 0 && app.pid == ownPid) || (!ownID.isEmpty() && app.applicationID == ownID)) {
            continue;
        }
        const auto command = target->command ? WorkspaceAppCommand::of(*target->command) : std::nullopt;
        // A command that WorkspaceAppCommand::of does not accept leaves the application out
        // altogether, rather than storing a layout without its command.
        if (target->command && !command) {
            continue;
        }
        // A client that gives no pid (classic Xt programs) is found by its program.
        const auto window = app.pid > 0   ? focusedOrFirstWindow(app.pid)
            : target->command ? launcher_->commandWindow(*target->command)
                              : launcher_->programWindow(app.program);
        const auto frame = window ? outerFrame(*window) : std::nullopt;
        if (!frame) {
            continue;
        }
        const QRectF f = frame->normalized();
        if (f.width() < minimumCaptureSide || f.height() < minimumCaptureSide) {
            continue;
        }
        // Largest overlap without the centre test: a window off every screen still
        // lands on one (the first).
        std::optional<ScreenInfo> screen = largestOverlap(f, screens_->screens());
        if (!screen) {
            screen = screens_->mainScreen();
        }
        if (!screen) {
            continue;
        }
        const QRectF& v = screen->visibleFrame;
        // Both sides are divisors below.
        if (v.width() <= 0 || v.height() <= 0) {
            continue;
        }
        // Added only once the checks are past, so that no command is kept for an application whose
        // layout was skipped.
        if (command) {
            captured.commands.append(*command);
        }
        WorkspaceWindowLayout layout;
        layout.appBundleID = target->entry;
        // On a visible frame 1920 wide starting at 0, a window at 960 and 1200 wide gets x = 0.5,
        // and its width of 0.625 is cut to the 0.5 that is left. A window beyond the right edge
        // gets x = 1 and the least width, 0.05, so x and width together may exceed 1.
        layout.x = std::max(0.0, std::min((f.left() - v.left()) / v.width(), 1.0));
        layout.y = std::max(0.0, std::min((f.top() - v.top()) / v.height(), 1.0));
        layout.width = std::max(std::min(f.width() / v.width(), 1 - layout.x), 0.05);
        layout.height = std::max(std::min(f.height() / v.height(), 1 - layout.y), 0.05);
        layout.displayID = displayID(*screen);
        layouts.append(layout);
    }
    return captured;
}

// A screen without a name gets no number, so nameless screens are not taken for one another.
std::optional<std::uint32_t> WindowTiler::displayID(const ScreenInfo& screen)
{
    if (screen.name.isEmpty()) {
        return std::nullopt;
    }
    // FNV-1a over the output name's UTF-8: the same display gets the same number on
    // every run, whatever Qt's hash seed is.
    std::uint32_t hash = 2166136261u;
    for (char byte : screen.name.toUtf8()) {
        // The cast matters where char is signed: a byte above 127 would otherwise extend its sign
        // and flip the upper 24 bits as well.
        hash ^= static_cast<std::uint8_t>(byte);
        // Unsigned overflow wraps modulo 2^32, as the hash requires.
        hash *= 16777619u;
    }
    return hash;
}

} // namespace qm
