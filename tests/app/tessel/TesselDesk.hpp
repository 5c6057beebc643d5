#pragma once

// A small fake desktop for the grid module's tests: screens, windows, processes and
// the permission, all in memory.

#include "app/App/TargetAppTracker.hpp"
#include "app/App/WindowTiler.hpp"
#include "platform/fake/FakeDesktopLauncher.hpp"
#include "platform/fake/FakePermissionProbe.hpp"
#include "platform/fake/FakeScreens.hpp"
#include "platform/fake/FakeWindowServer.hpp"

#include <memory>

namespace qm::test {

// The process of the window the tests tile, beside our own (TesselDesk::ownPid).
inline constexpr qint64 editorPid = 200;

inline ScreenInfo screenAt(QString name, QRectF frame, std::optional<QRectF> visible = std::nullopt)
{
    return ScreenInfo{std::move(name), frame, visible.value_or(frame)};
}

struct TesselDesk {
    static constexpr qint64 ownPid = 100;

    FakeWindowServer windows;
    FakeScreens screens;
    FakePermissionProbe probe;
    FakeDesktopLauncher launcher;
    std::unique_ptr<TargetAppTracker> tracker;
    std::unique_ptr<WindowTiler> tiler;

    // One 1440 × 900 screen, the permission granted, no windows.
    TesselDesk()
    {
        windows.setOwnProcess(ownPid, QStringLiteral("Quillmoor"));
        windows.setProcess(ownPid, 1);
        screens.setScreens({screenAt(QStringLiteral("DP-1"), QRectF(0, 0, 1440, 900))});
        probe.setAccessibility(PermissionStatus{true, {}});
        tracker = std::make_unique<TargetAppTracker>(&windows);
        tiler = std::make_unique<WindowTiler>(&windows, &screens, &probe, tracker.get(), &launcher);
    }

    // A window of a running process; `frame` in X11 coordinates.
    WindowID addWindow(WindowID id, qint64 pid, QRect frame, WindowRole role = WindowRole::standard,
                       QString wmClass = QStringLiteral("Editor"), bool resizable = true)
    {
        if (!windows.processStartTime(pid)) {
            windows.setProcess(pid, 1000 + static_cast<std::uint64_t>(pid));
        }
        WindowDescription d;
        d.id = id;
        d.pid = pid;
        d.wmInstance = wmClass.toLower();
        d.wmClass = wmClass;
        d.role = role;
        d.resizable = resizable;
        windows.addWindow(d, frame);
        return id;
    }

    TargetApplication app(qint64 pid, QString id = QStringLiteral("Editor")) const
    {
        return TargetApplication{ProcessIdentity{pid, *windows.processStartTime(pid)}, id, id};
    }
};

} // namespace qm::test
