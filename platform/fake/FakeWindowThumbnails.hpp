#pragma once

#include "platform/WindowThumbnails.hpp"

#include <vector>

namespace qm {

// Holds every request until the test answers it, in any order, so batching, late
// answers and cancellation can be driven step by step.
class FakeWindowThumbnails final : public WindowThumbnails {
    Q_OBJECT
public:
    struct ContentRequest {
        QList<WindowID> windows;
        ContentHandler done;
        bool answered = false;
    };
    struct CaptureRequest {
        WindowID window = 0;
        QSize size;
        ImageHandler done;
        bool answered = false;
    };

    using WindowThumbnails::WindowThumbnails;

    bool isAvailable() const override { return available_; }
    void setRetainingContents(bool retaining) override { retaining_ = retaining; }
    bool isRetainingContents() const override { return retaining_; }
    void fetchContent(const QList<WindowID>& windows, ContentHandler done) override;
    void capture(WindowID window, QSize size, ImageHandler done) override;

    void setAvailable(bool available) { available_ = available; }
    const std::vector<ContentRequest>& contentRequests() const { return contentRequests_; }
    const std::vector<CaptureRequest>& captureRequests() const { return captureRequests_; }
    // Requests not answered yet.
    int pendingCaptures() const;
    // Each answer runs the caller's handler now.
    void answerContent(std::size_t index, const Content& content);
    void answerCapture(std::size_t index, const QImage& image);
    // Answers every open capture with a picture of `color` at the size asked for.
    void answerAllCaptures(QColor color);
    // Answers every open content request: each window asked about can be read, at `frame`.
    void answerAllContent(QSize frame);

private:
    bool available_ = true;
    bool retaining_ = false;
    std::vector<ContentRequest> contentRequests_;
    std::vector<CaptureRequest> captureRequests_;
};

} // namespace qm
