#pragma once

// The workspaces module on the in-memory desktop: one 1440 × 900 screen with a 30-point
// panel along the bottom (Qt coordinates), our own process, windows and running applications as a test
// lays them out.

#include "app/App/FloatingPanelController.hpp"
#include "app/App/PermissionManager.hpp"
#include "app/App/QuillmoorFloatingPanel.hpp"
#include "app/App/SoftWarningToastManager.hpp"
#include "app/Modules/Workspaces/WorkspaceQuickLauncherView.hpp"
#include "app/Modules/Workspaces/WorkspacesModuleRuntime.hpp"
#include "app/coordinator/CoordinatorHarness.hpp"
#include "core/Engines/TesselGridMath.hpp"
#include "support/LinkAndWorkspaceRecords.hpp"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace qm::test {

class WorkspacesTest : public ::testing::Test {
protected:
    static constexpr qint64 ownPid = 100;

    CoordinatorHarness h;
    bool accessibility = true;

    AppCoordinator& make(const QList<WorkspaceProfile>& stored = {})
    {
        if (!stored.isEmpty()) {
            EXPECT_FALSE(h.seed.saveWorkspaces(stored));
        }
        h.prepare = [this](CoordinatorHarness& harness) {
            harness.screens->setScreens(
                {ScreenInfo{QStringLiteral("DP-1"), QRectF(0, 0, 1440, 900), QRectF(0, 0, 1440, 870)}});
            harness.windows->setOwnProcess(ownPid, QStringLiteral("Quillmoor"));
            harness.windows->setProcess(ownPid, 1);
            if (accessibility)
                harness.probe->setAccessibility(PermissionStatus{true, {}});
        };
        AppCoordinator& c = h.make();
        c.permissionManager().refreshStatus();
        return c;
    }
    WorkspacesModuleRuntime& runtime()
    {
        return static_cast<WorkspacesModuleRuntime&>(h.coordinator->runtime(ModuleID::workspaces));
    }
    WorkspaceQuickLauncherView* quickLauncher()
    {
        auto* panel = static_cast<QuillmoorFloatingPanel*>(runtime().panelController().panel());
        return panel && runtime().panelController().isVisible()
            ? qobject_cast<WorkspaceQuickLauncherView*>(panel->contentWidget())
            : nullptr;
    }
    std::optional<QString> toast() { return h.coordinator->toastManager().currentMessage(); }

    // A window of a running application known by its desktop-entry id.
    WindowID addWindow(WindowID id, qint64 pid, const QString& applicationID, QRect frame = QRect(50, 50, 400, 300))
    {
        h.windows->setProcess(pid, 1000 + static_cast<std::uint64_t>(pid));
        WindowDescription d;
        d.id = id;
        d.pid = pid;
        d.wmClass = applicationID;
        d.wmInstance = applicationID.toLower();
        d.role = WindowRole::standard;
        d.resizable = true;
        h.windows->addWindow(d, frame);
        running.append(RunningApplication{applicationID, applicationID, pid});
        h.launcher->setRunning(running);
        return id;
    }
    // A window of a client that gives no pid (classic Xt programs): the launcher finds it
    // by the program its process runs.
    WindowID addProgramWindow(WindowID id, const QString& program, QRect frame = QRect(50, 50, 400, 300))
    {
        WindowDescription d;
        d.id = id;
        d.wmClass = QFileInfo(program).fileName();
        d.role = WindowRole::standard;
        d.resizable = true;
        h.windows->addWindow(d, frame);
        h.launcher->setProgramWindow(program, id);
        return id;
    }
    QString file(const QString& relative, const QByteArray& contents = "x")
    {
        return writeFile(h.home.path(relative), contents);
    }
    QString installApp(const QString& id, const QString& name)
    {
        const QString path =
            file(QStringLiteral("xdg_data_home/applications/") + id + QStringLiteral(".desktop"),
                 QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=true\n").arg(name).toUtf8());
        h.coordinator->platform().launcher->applications().refresh();
        return path;
    }
    // The X11 frame a bottom-left document frame becomes on the test screen.
    QRect x11(const Rect& frame) const
    {
        return h.coordinator->platform()
            .screens->geometry()
            .toTopLeft(QRectF(frame.x, frame.y, frame.width, frame.height))
            .toRect();
    }
    QRect frameOf(WindowID window) { return h.windows->window(window)->frame; }
    // Saves fail from now on.
    void breakStorage() { ASSERT_TRUE(makeUnwritable(h.base)); }

    QList<RunningApplication> running;
};

} // namespace qm::test
