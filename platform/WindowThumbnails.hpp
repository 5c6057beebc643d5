#pragma once

#include "platform/WindowServer.hpp"

#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QSize>
#include <functional>

namespace qm {

// Small still pictures of other applications' windows, read from each window's own
// off-screen contents (so a covered window reads whole) away from the UI thread. Every
// answer comes later on the main thread, never from within the call that asked.
class WindowThumbnails : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The windows that can be read now (shown, not minimised), each with the size of its
    // frame (decorations included) in pixels.
    using Content = QHash<WindowID, QSize>;
    using ContentHandler = std::function<void(Content)>;
    // The window's frame scaled down to fit `size`, its aspect kept (a frame that fits keeps
    // its own size); null when it could not be read.
    using ImageHandler = std::function<void(QImage)>;

    // False when windows cannot be read at all (no Composite extension, no display).
    virtual bool isAvailable() const = 0;
    // While on, every top-level window keeps its contents off screen as well, so that
    // covered parts read true. Costs memory, no CPU.
    virtual void setRetainingContents(bool retaining) = 0;
    virtual bool isRetainingContents() const = 0;

    virtual void fetchContent(const QList<WindowID>& windows, ContentHandler done) = 0;
    virtual void capture(WindowID window, QSize size, ImageHandler done) = 0;
};

} // namespace qm
