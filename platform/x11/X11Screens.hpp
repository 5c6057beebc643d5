#pragma once

#include "platform/Screens.hpp"

class QScreen;

namespace qm {

// Screens from Qt (RandR), visible frames from the window manager's work area
// (_NET_WORKAREA, which the struts of panels and docks shrink), the active screen from
// _NET_ACTIVE_WINDOW.
class X11Screens final : public Screens {
    Q_OBJECT
public:
    explicit X11Screens(QObject* parent = nullptr);

    QList<ScreenInfo> screens() const override;
    QPointF cursorLocation() const override;
    std::optional<ScreenInfo> mainScreen() const override;
    ScreenGeometry geometry() const override;

private:
    void watch(QScreen* screen);
    // The current desktop's work area in root coordinates, if the window manager says.
    std::optional<QRect> workArea() const;
};

} // namespace qm
