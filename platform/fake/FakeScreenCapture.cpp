/*
 * Serves stills and region reads from monitors and pictures held in memory. Both paths look the
 * display up by id and take its image from picture; they return a null image for an unknown id or
 * one marked as failing.
 */
#include "platform/fake/FakeScreenCapture.hpp"

#include <cmath>

namespace qm {

void FakeScreenCapture::setIn(QSet<std::uint32_t>& set, std::uint32_t id, bool on)
{
    if (on) {
        set.insert(id);
    } else {
        set.remove(id);
    }
}

QImage FakeScreenCapture::picture(const CaptureDisplay& display) const
{
    if (pictures_.contains(display.id)) {
        return pictures_.value(display.id);
    }
    QImage image(display.pixelFrame.size(), QImage::Format_RGB32);
    image.fill(QColor(128, 128, 128));
    return image;
}

QImage FakeScreenCapture::snapshot(std::uint32_t displayID)
{
    ++snapshots_;
    // Runs before the display list is searched, so a callback that changes displays, pictures or
    // failures affects this very still.
    if (onSnapshot) {
        onSnapshot();
    }
    for (const CaptureDisplay& display : displays_) {
        if (display.id == displayID && !failingStills_.contains(displayID)) {
            return picture(display);
        }
    }
    return {};
}

QImage FakeScreenCapture::capture(std::uint32_t displayID, const QRectF& localRect, QSize outputSize)
{
    requests_.append(Request{displayID, localRect, outputSize});
    for (const CaptureDisplay& display : displays_) {
        if (display.id != displayID || failingReads_.contains(displayID)) {
            continue;
        }
        const qreal r = display.pixelRatio;
        // Only the origin is scaled, as the output size is already in pixels: x 10 at ratio 1.5
        // starts at pixel 15.
        const QRect pixels(static_cast<int>(std::round(localRect.x() * r)),
                           static_cast<int>(std::round(localRect.y() * r)), outputSize.width(), outputSize.height());
        return picture(display).copy(pixels);
    }
    return {};
}

} // namespace qm
