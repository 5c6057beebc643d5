#pragma once

#include "platform/WindowThumbnails.hpp"

#include <QThreadPool>
#include <QTimer>
#include <memory>

namespace qm {

// Window pictures through the Composite extension: the frame (the window manager's
// top-level window around a client) is redirected automatically while contents are
// retained, its pixmap named (NameWindowPixmap), read over shared memory where the
// server offers MIT-SHM (else GetImage) and scaled, on up to four worker threads that
// share a connection of their own. Shared memory for the reads is kept for a few
// seconds after the last one.
class X11WindowThumbnails final : public WindowThumbnails {
    Q_OBJECT
public:
    explicit X11WindowThumbnails(QObject* parent = nullptr);
    ~X11WindowThumbnails() override;

    bool isAvailable() const override;
    void setRetainingContents(bool retaining) override;
    bool isRetainingContents() const override { return retaining_; }
    void fetchContent(const QList<WindowID>& windows, ContentHandler done) override;
    void capture(WindowID window, QSize size, ImageHandler done) override;

    struct Connection;

private:
    std::shared_ptr<Connection> connection_;
    QThreadPool workers_;
    QTimer releaseMemory_;
    bool retaining_ = false;
};

} // namespace qm
