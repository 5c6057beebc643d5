#pragma once

#include "platform/RecordingCapture.hpp"

#include <QList>
#include <atomic>
#include <memory>
#include <optional>
#include <vector>

namespace qm {

// What the fake sources show and how they end, shared by the test and every source the
// fake opened (the capture thread reads it while the test changes it).
struct FakeRecordingScript {
    std::atomic<bool> gone{false};     // every further grab reports the source ended
    std::atomic<bool> unmapped{false}; // grabs give nothing while set
    std::atomic<int> grabs{0};         // frames handed out so far
    std::atomic<int> width{0};         // a window resized by the test; 0 keeps the opened size
    std::atomic<int> height{0};
};

// Sources that paint frame k in one flat colour whose red channel is k modulo 256.
class FakeRecordingCapture final : public RecordingCapture {
public:
    struct Request {
        QRect pixels;        // a region
        WindowID window = 0; // a window (then `pixels` holds its size)
        bool showsCursor = false;
    };

    RecordingSourceResult openRegion(const QRect& pixels, bool showsCursor) override;
    RecordingSourceResult openWindow(WindowID window, bool showsCursor) override;

    // A window's size as the fake reports it when opened.
    void setWindowSize(QSize size) { windowSize_ = size; }
    // Every open fails with this message while set.
    void setFailure(std::optional<QString> message) { failure_ = std::move(message); }
    const QList<Request>& requests() const { return requests_; }
    const std::shared_ptr<FakeRecordingScript>& script() const { return script_; }

private:
    RecordingSourceResult make(QSize size);

    QSize windowSize_{320, 240};
    std::optional<QString> failure_;
    QList<Request> requests_;
    std::shared_ptr<FakeRecordingScript> script_ = std::make_shared<FakeRecordingScript>();
};

} // namespace qm
