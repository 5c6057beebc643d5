#pragma once

// The grid module as the program runs it, in this process, on the test desktop: a
// coordinator on the real X11 services and fresh data folders, with only the grid
// module started.

#include "app/App/AppCoordinator.hpp"
#include "app/App/FloatingPanelController.hpp"
#include "app/App/QuillmoorFloatingPanel.hpp"
#include "app/App/WindowTiler.hpp"
#include "app/Modules/Tessel/TesselModuleRuntime.hpp"
#include "app/Modules/Tessel/TesselOverlayView.hpp"
#include "core/Engines/TesselGridMath.hpp"
#include "core/Storage/PortableStorage.hpp"
#include "support/ProgramDependencies.hpp"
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
        coordinator = std::make_unique<AppCoordinator>(test::programDependencies(base));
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
