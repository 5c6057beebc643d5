#pragma once

#include "platform/ScreenCapture.hpp"
#include "platform/WindowServer.hpp"

#include <QImage>
#include <QRect>
#include <QRectF>
#include <QString>
#include <optional>
#include <variant>

namespace qm {

// A window the selector offers in window mode.
struct SelectableWindow {
    WindowID id = 0;
    QString applicationName; // WM_CLASS class; empty when the window names none
    QRect frame;             // with decorations, Qt global coordinates: where a click takes it
    QRect content;           // the client window alone, Qt global: what is taken of it
    bool operator==(const SelectableWindow&) const = default;
};

// A rectangle dragged on one monitor.
struct SelectedRegion {
    CaptureDisplay display;
    QRectF localRect;    // from the monitor's top-left corner, device-independent pixels
    QImage croppedImage; // from the frozen still; null in recorder mode or without a still
    QRectF globalRect() const { return localRect.translated(display.frame.topLeft()); }
};

// A window clicked in window mode.
struct SelectedWindow {
    SelectableWindow window;
    std::optional<CaptureDisplay> display; // the monitor the click was on
    QRectF frame;                          // the part of its content on that monitor, Qt global
};

struct SelectionCancelled {
    bool operator==(const SelectionCancelled&) const = default;
};

// Exactly one of these reaches the caller per selection.
using CaptureSelectionResult = std::variant<SelectionCancelled, SelectedRegion, SelectedWindow>;

} // namespace qm
