/*
 * Keeps content and capture requests in two lists and runs their handlers when an answer method is
 * called. An entry is marked answered but stays in its list, so its index, the order of arrival,
 * keeps naming the same request. The two answer-all methods build an answer for each open entry
 * and pass it through the single-answer ones.
 */
#include "platform/fake/FakeWindowThumbnails.hpp"

namespace qm {

void FakeWindowThumbnails::fetchContent(const QList<WindowID>& windows, ContentHandler done)
{
    contentRequests_.push_back(ContentRequest{windows, std::move(done), false});
}

void FakeWindowThumbnails::capture(WindowID window, QSize size, ImageHandler done)
{
    captureRequests_.push_back(CaptureRequest{window, size, std::move(done), false});
}

int FakeWindowThumbnails::pendingCaptures() const
{
    int open = 0;
    for (const CaptureRequest& r : captureRequests_) {
        open += r.answered ? 0 : 1;
    }
    return open;
}

void FakeWindowThumbnails::answerContent(std::size_t index, const Content& content)
{
    ContentRequest& r = contentRequests_.at(index);
    r.answered = true;
    // A copy: the handler may ask again, which grows the list.
    const ContentHandler done = r.done;
    done(content);
}

void FakeWindowThumbnails::answerCapture(std::size_t index, const QImage& image)
{
    CaptureRequest& r = captureRequests_.at(index);
    // Marked before the handler runs, so pendingCaptures() called from inside it no longer counts
    // this request.
    r.answered = true;
    const ImageHandler done = r.done;
    done(image);
}

void FakeWindowThumbnails::answerAllCaptures(QColor color)
{
    // size() is read again each round: a request that a handler adds meanwhile is answered in the
    // same sweep.
    for (std::size_t i = 0; i < captureRequests_.size(); ++i) {
        if (!captureRequests_[i].answered) {
            QImage image(captureRequests_[i].size, QImage::Format_RGB32);
            image.fill(color);
            answerCapture(i, image);
        }
    }
}

void FakeWindowThumbnails::answerAllContent(QSize frame)
{
    for (std::size_t i = 0; i < contentRequests_.size(); ++i) {
        if (!contentRequests_[i].answered) {
            Content content;
            for (const WindowID window : contentRequests_[i].windows)
                content.insert(window, frame);
            answerContent(i, content);
        }
    }
}

} // namespace qm
