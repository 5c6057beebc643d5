#pragma once

#include "platform/ScreenGeometry.hpp"

#include <QList>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <optional>

namespace qm {

// One connected screen, in Qt coordinates (device-independent pixels, origin at the top-left
// of the root window, y down).
struct ScreenInfo {
    QString name;
    QRectF frame;
    QRectF visibleFrame; // the frame less docks and panels (their struts)
    bool operator==(const ScreenInfo&) const = default;
};

// The connected screens and where the user is on them.
class Screens : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Primary screen first; empty without a display.
    virtual QList<ScreenInfo> screens() const = 0;
    // The mouse pointer.
    virtual QPointF cursorLocation() const = 0;
    // The screen holding the active window, else the primary screen.
    virtual std::optional<ScreenInfo> mainScreen() const = 0;
    // The conversion between these coordinates and the bottom-left ones stored data and
    // grid geometry use, for the current arrangement.
    virtual ScreenGeometry geometry() const = 0;

    // The first screen whose frame contains the point (left and top edges included,
    // right and bottom excluded, so adjacent screens never both match).
    std::optional<ScreenInfo> screenContaining(const QPointF& point) const;
    // The screen under the mouse pointer, else the main screen.
    std::optional<ScreenInfo> activeScreen() const;

signals:
    // Screens were added, removed, moved or resized, or a work area changed.
    void screensChanged();
};

} // namespace qm
