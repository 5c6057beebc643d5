#pragma once

// The quick-link module on the in-memory desktop: a coordinator with one screen, and
// links, entries and files made the way each test needs them.

#include "app/App/FloatingPanelController.hpp"
#include "app/App/QuillmoorFloatingPanel.hpp"
#include "app/Modules/QuickLink/QuickLinkLauncherView.hpp"
#include "app/Modules/QuickLink/QuickLinkModuleRuntime.hpp"
#include "app/coordinator/CoordinatorHarness.hpp"
#include "support/LinkAndWorkspaceRecords.hpp"

#include <QDir>
#include <QFile>
#include <QImage>
#include <gtest/gtest.h>

namespace qm::test {

class QuickLinkTest : public ::testing::Test {
protected:
    CoordinatorHarness h;

    AppCoordinator& make(const QList<QuickLinkItem>& stored = {})
    {
        if (!stored.isEmpty()) {
            EXPECT_FALSE(h.seed.saveQuickLinks(stored));
        }
        h.prepare = [](CoordinatorHarness& harness) {
            harness.screens->setScreens(
                {ScreenInfo{QStringLiteral("DP-1"), QRectF(0, 0, 1440, 900), QRectF(0, 0, 1440, 870)}});
        };
        return h.make();
    }
    QuickLinkModuleRuntime& runtime()
    {
        return static_cast<QuickLinkModuleRuntime&>(h.coordinator->runtime(ModuleID::quicklink));
    }
    QuickLinkLauncherView* launcher()
    {
        auto* panel = static_cast<QuillmoorFloatingPanel*>(runtime().launcherController().panel());
        return panel && runtime().launcherController().isVisible()
            ? qobject_cast<QuickLinkLauncherView*>(panel->contentWidget())
            : nullptr;
    }
    std::optional<QString> toast() { return h.coordinator->toastManager().currentMessage(); }
    QString file(const QString& relative, const QByteArray& contents = "x")
    {
        return writeFile(h.home.path(relative), contents);
    }
    // An application entry in the data home's applications folder, seen by the index,
    // with an icon file of its own (tests have no icon theme).
    QString installApp(const QString& id, const QString& name)
    {
        const QString icon = h.home.path(id + QStringLiteral(".png"));
        QImage pixels(16, 16, QImage::Format_ARGB32);
        pixels.fill(Qt::red);
        EXPECT_TRUE(pixels.save(icon));
        const QString path = file(QStringLiteral("xdg_data_home/applications/") + id + QStringLiteral(".desktop"),
                                  QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=true\nIcon=%2\n")
                                      .arg(name, icon)
                                      .toUtf8());
        h.coordinator->platform().launcher->applications().refresh();
        return path;
    }
    // Saves fail from now on.
    void breakStorage() { ASSERT_TRUE(makeUnwritable(h.base)); }
};

} // namespace qm::test
