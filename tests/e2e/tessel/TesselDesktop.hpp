#pragma once

// The grid module as the program runs it, in this process, on the test desktop: a
// coordinator on the real X11 services and fresh data folders, with only the grid
// module started.

#include "app/App/AppCoordinator.hpp"
#include "app/App/FloatingPanelController.hpp"
#include "app/App/QuillmoorFloatingPanel.hpp"
#include "app/App/WindowTiler.hpp"
#include "app/Modules/ModuleFactories.hpp"
#include "app/Modules/Tessel/TesselModuleRuntime.hpp"
#include "app/Modules/Tessel/TesselOverlayView.hpp"
#include "core/Engines/TesselGridMath.hpp"
#include "core/Storage/PortableStorage.hpp"
#include "platform/x11/QtFileDialogs.hpp"
#include "platform/x11/X11Platform.hpp"
#include "support/TempDataHome.hpp"

#include <memory>

namespace qm::e2e {

struct TesselDesktop {
    test::TempDataHome home;
    QString base = home.path(QStringLiteral("Quillmoor"));
    PortableStorage seed{base};
    std::unique_ptr<AppCoordinator> coordinator;

    AppCoordinator& make()
    {
        AppCoordinator::Dependencies d;
        d.storage = std::make_unique<PortableStorage>(base);
        d.platform = makeX11Platform();
        d.fileDialogs = std::make_unique<QtFileDialogs>(); // never opened here
        d.preferredLanguages = [] { return QStringList{QStringLiteral("en-US")}; };
        d.runtimeFactory = &makeModuleRuntime;
        coordinator = std::make_unique<AppCoordinator>(std::move(d));
        return *coordinator;
    }
    ~TesselDesktop()
    {
        if (coordinator) {
            coordinator->shutdownAllModules();
        }
    }

    TesselModuleRuntime& runtime() { return static_cast<TesselModuleRuntime&>(coordinator->runtime(ModuleID::tessel)); }
    TesselOverlayView* overlay()
    {
        auto* panel = static_cast<QuillmoorFloatingPanel*>(runtime().panelController()->panel());
        return panel ? qobject_cast<TesselOverlayView*>(panel->contentWidget()) : nullptr;
    }
    // The frame a range gets on the first screen's visible frame, in X11 coordinates.
    template <typename Selection> QRect expectedX11(const Selection& selection, double gap, int screenIndex = 0)
    {
        const ScreenInfo screen = coordinator->platform().screens->screens().at(screenIndex);
        const Rect frame =
            TesselGridMath::targetFrame(selection, coordinator->windowTiler().bottomLeftVisibleFrame(screen),
                                        GridCoordinateOrigin::bottomLeft, gap);
        return coordinator->platform()
            .screens->geometry()
            .toTopLeft(QRectF(frame.x, frame.y, frame.width, frame.height))
            .toRect();
    }
};

} // namespace qm::e2e
