#pragma once

#include "platform/ScreenCapture.hpp"

#include <QHash>
#include <QSet>
#include <functional>

namespace qm {

// Monitors and their pictures as a test sets them. A monitor without a picture of its
// own shows a plain grey image of its pixel size. Stills and region reads can be made to
// fail apart.
class FakeScreenCapture final : public ScreenCapture {
public:
    QList<CaptureDisplay> displays() const override { return displays_; }
    QImage snapshot(std::uint32_t displayID) override;
    QImage capture(std::uint32_t displayID, const QRectF& localRect, QSize outputSize) override;
    QImage windowImage(WindowID window) override { return windowImages_.value(window); }

    void setDisplays(QList<CaptureDisplay> displays) { displays_ = std::move(displays); }
    // The monitor's whole picture, at its pixel size.
    void setPicture(std::uint32_t displayID, QImage picture) { pictures_.insert(displayID, std::move(picture)); }
    void setSnapshotFailing(std::uint32_t displayID, bool failing) { setIn(failingStills_, displayID, failing); }
    void setCaptureFailing(std::uint32_t displayID, bool failing) { setIn(failingReads_, displayID, failing); }
    void setWindowImage(WindowID window, QImage image) { windowImages_.insert(window, std::move(image)); }

    int snapshotCount() const { return snapshots_; }
    // Runs as each still is taken, when the screen would be read.
    std::function<void()> onSnapshot;
    struct Request {
        std::uint32_t displayID = 0;
        QRectF localRect;
        QSize outputSize;
    };
    const QList<Request>& captureRequests() const { return requests_; }

private:
    QImage picture(const CaptureDisplay& display) const;
    static void setIn(QSet<std::uint32_t>& set, std::uint32_t id, bool on);

    QList<CaptureDisplay> displays_;
    QHash<std::uint32_t, QImage> pictures_;
    QSet<std::uint32_t> failingStills_;
    QSet<std::uint32_t> failingReads_;
    QHash<WindowID, QImage> windowImages_;
    int snapshots_ = 0;
    QList<Request> requests_;
};

} // namespace qm
