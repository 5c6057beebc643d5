#pragma once

#include "platform/WindowServer.hpp"

#include <QImage>
#include <QList>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <cstdint>

namespace qm {

// One monitor as screen capture sees it, in Qt's top-left coordinates.
struct CaptureDisplay {
    // The RandR output that shows the monitor (a monitor without an output: its name atom).
    std::uint32_t id = 0;
    QString name;
    QRect frame;          // device-independent pixels, Qt global coordinates
    QRect pixelFrame;     // device pixels of the root window
    qreal pixelRatio = 1; // device pixels per device-independent pixel
    bool operator==(const CaptureDisplay&) const = default;
};

// Reading the screen: a frozen still of a whole monitor, a region of one, or one window
// as it shows. Images are opaque, at device pixels and without the pointer. Main thread
// only.
class ScreenCapture {
public:
    virtual ~ScreenCapture() = default;

    // Every monitor, the primary one first; empty without a display.
    virtual QList<CaptureDisplay> displays() const = 0;
    // The whole monitor; a null image when it cannot be read.
    virtual QImage snapshot(std::uint32_t displayID) = 0;
    // `localRect` (device-independent pixels from the monitor's top-left corner) as an
    // image of `outputSize` pixels; a null image when it cannot be read.
    virtual QImage capture(std::uint32_t displayID, const QRectF& localRect, QSize outputSize) = 0;
    // The window's own rectangle as it shows on the screen now (whatever covers it
    // included), clipped to the screen; a null image when it is gone or unreadable.
    virtual QImage windowImage(WindowID window) = 0;

    // max(1, round(side × ratio)) for each side, halves away from zero (100.25 × 2 → 201).
    static QSize pixelSize(QSizeF points, qreal ratio);
};

} // namespace qm
