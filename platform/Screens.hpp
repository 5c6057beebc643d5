#pragma once

#include "platform/ScreenGeometry.hpp"

#include <QList>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <optional>

namespace qm {

// One connected screen, in bottom-left coordinates (bottom-left origin, y up).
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
    // The mouse pointer, in bottom-left coordinates.
    virtual QPointF cursorLocation() const = 0;
    // The screen holding the active window, else the primary screen.
    virtual std::optional<ScreenInfo> mainScreen() const = 0;
    // The conversion to and from X11 coordinates for the current arrangement.
    virtual ScreenGeometry geometry() const = 0;

    // The first screen whose frame contains the point (edges included on the
    // bottom-left, excluded on the top-right, so adjacent screens never both match).
    std::optional<ScreenInfo> screenContaining(const QPointF& documentPoint) const;
    // The screen under the mouse pointer, else the main screen.
    std::optional<ScreenInfo> activeScreen() const;

signals:
    // Screens were added, removed, moved or resized, or a work area changed.
    void screensChanged();
};

} // namespace qm
