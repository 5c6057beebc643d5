#pragma once

#include "platform/WindowServer.hpp"

#include <QRect>
#include <QSize>
#include <QString>
#include <cstdint>
#include <memory>
#include <variant>

namespace qm {

// One frame as a source read it: 32-bit BGRA (alpha ignored), valid until the source's
// next grab or its end.
struct RecordingFrameView {
    const std::uint8_t* bgra = nullptr;
    int stride = 0; // bytes per row
    QSize size;
};

enum class RecordingGrab : std::uint8_t {
    frame,   // the view holds a new image
    noFrame, // nothing to show now (the window is unmapped); try again later
    gone     // the source ended (the window was destroyed, the display went away)
};

// What a recording reads from, frame after frame. Used from one thread at a time (the
// recorder's capture thread) after it was opened on the main thread; it never reaches
// the shared X connection, and no X error ends the process.
class RecordingSource {
public:
    virtual ~RecordingSource() = default;
    // The size of the first frames (a window may change it later).
    virtual QSize initialSize() const = 0;
    virtual RecordingGrab grab(RecordingFrameView& frame) = 0;
};

struct RecordingSourceError {
    QString message;
};
using RecordingSourceResult = std::variant<std::unique_ptr<RecordingSource>, RecordingSourceError>;

// Opens recording sources: a rectangle of the screen, or one window as it looks even
// while covered. Main thread only; each source has a connection of its own.
class RecordingCapture {
public:
    virtual ~RecordingCapture() = default;
    // `pixels`: device pixels of the root window; parts off the screen read as black.
    virtual RecordingSourceResult openRegion(const QRect& pixels, bool showsCursor) = 0;
    virtual RecordingSourceResult openWindow(WindowID window, bool showsCursor) = 0;
};

} // namespace qm
