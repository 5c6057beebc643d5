#pragma once

#include "platform/ScreenCapture.hpp"
#include "platform/x11/X11Connection.hpp"

#include <optional>

namespace qm {

// The root window read over Qt's connection: through a shared-memory segment
// (MIT-SHM) where the server offers it, else with a plain GetImage. Monitors are the
// RandR 1.5 monitors, matched to Qt's screens for their device-independent frames.
class X11ScreenCapture final : public ScreenCapture {
public:
    X11ScreenCapture();

    QList<CaptureDisplay> displays() const override;
    QImage snapshot(std::uint32_t displayID) override;
    QImage capture(std::uint32_t displayID, const QRectF& localRect, QSize outputSize) override;
    QImage windowImage(WindowID window) override;

private:
    std::optional<CaptureDisplay> display(std::uint32_t displayID) const;
    // A rectangle of the root window (clipped to it); null when it cannot be read.
    QImage readRoot(const QRect& pixels);
    QImage readShared(const QRect& pixels);
    QImage readPlain(const QRect& pixels);
    QImage convert(const std::uint8_t* data, int width, int height, int depth) const;

    std::optional<x11::Connection> connection_;
    bool sharedMemory_ = false;
};

} // namespace qm
