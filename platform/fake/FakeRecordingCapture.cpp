/*
 * Opens recording sources that paint flat frames from memory, driven by a script shared between
 * the test and the sources. Opening logs the request and then either fails with the set message or
 * creates a source. Each grab reads the script afresh, so changes made by the test show from the
 * next frame.
 */
#include "platform/fake/FakeRecordingCapture.hpp"

#include <algorithm>

namespace qm {

namespace {

class FakeRecordingSource final : public RecordingSource {
public:
    FakeRecordingSource(QSize size, std::shared_ptr<FakeRecordingScript> script)
        : size_(size), script_(std::move(script))
    { }

    QSize initialSize() const override { return size_; }

    RecordingGrab grab(RecordingFrameView& frame) override
    {
        if (script_->gone) {
            return RecordingGrab::gone;
        }
        if (script_->unmapped) {
            return RecordingGrab::noFrame;
        }
        const QSize size = script_->width > 0 ? QSize(script_->width, script_->height) : size_;
        // Only delivered frames advance the counter, as the ended and unmapped cases return
        // earlier. Frame 257 has 257 % 256 = 1 and is painted 0xff010000.
        const int k = script_->grabs++;
        pixels_.resize(static_cast<std::size_t>(size.width()) * size.height());
        std::fill(pixels_.begin(), pixels_.end(), 0xff000000u | (static_cast<std::uint32_t>(k % 256) << 16));
        // The view borrows this source's buffer, which the next grab overwrites. Rows are four
        // bytes per pixel, so a width of 320 gives 1280 bytes.
        frame = {reinterpret_cast<const std::uint8_t*>(pixels_.data()), size.width() * 4, size};
        return RecordingGrab::frame;
    }

private:
    QSize size_;
    std::shared_ptr<FakeRecordingScript> script_;
    std::vector<std::uint32_t> pixels_;
};

} // namespace

RecordingSourceResult FakeRecordingCapture::make(QSize size)
{
    if (failure_) {
        return RecordingSourceError{*failure_};
    }
    return std::unique_ptr<RecordingSource>(std::make_unique<FakeRecordingSource>(size, script_));
}

RecordingSourceResult FakeRecordingCapture::openRegion(const QRect& pixels, bool showsCursor)
{
    // Logged before make can fail, so refused opens appear in the requests too.
    requests_.append({pixels, 0, showsCursor});
    return make(pixels.size());
}

RecordingSourceResult FakeRecordingCapture::openWindow(WindowID window, bool showsCursor)
{
    requests_.append({QRect(QPoint(0, 0), windowSize_), window, showsCursor});
    return make(windowSize_);
}

} // namespace qm
