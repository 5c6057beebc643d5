#include "app/Modules/AltTab/AltTabThumbnailCapture.hpp"

#include <QPointer>
#include <algorithm>

namespace qm {

QSize AltTabThumbnailCapture::outputSize(QSize frame)
{
    const double w = frame.width();
    const double h = frame.height();
    const double aspect = h >= 1 ? w / h : w;
    if (aspect >= 1.6) {
        return QSize(480, std::max(60, static_cast<int>(480 / aspect)));
    }
    return QSize(std::max(60, static_cast<int>(aspect * 300)), 300);
}

AltTabThumbnailCapture::AltTabThumbnailCapture(WindowThumbnails& source, AltTabWindowList entries, QObject* parent)
    : QObject(parent), source_(source), entries_(entries.cbegin(), entries.cend())
{ }

void AltTabThumbnailCapture::start()
{
    if (started_) {
        return;
    }
    started_ = true;
    if (entries_.isEmpty() || cancelled_) {
        finish();
        return;
    }
    QList<WindowID> ids;
    ids.reserve(entries_.size());
    for (const auto& weak : std::as_const(entries_)) {
        if (const auto entry = weak.lock()) {
            ids << entry->windowID();
        }
    }
    QPointer<AltTabThumbnailCapture> self(this);
    source_.fetchContent(ids, [self](const WindowThumbnails::Content& content) {
        if (self) {
            self->contentArrived(content);
        }
    });
}

void AltTabThumbnailCapture::cancel()
{
    if (!cancelled_) {
        cancelled_ = true;
        finish();
    }
}

void AltTabThumbnailCapture::contentArrived(const WindowThumbnails::Content& content)
{
    if (cancelled_) {
        return;
    }
    content_ = content;
    startBatch();
}

void AltTabThumbnailCapture::startBatch()
{
    if (cancelled_) {
        return;
    }
    QPointer<AltTabThumbnailCapture> self(this);
    while (next_ < entries_.size() && inFlight_ == 0) {
        const qsizetype end = std::min(next_ + batchSize, entries_.size());
        for (; next_ < end; ++next_) {
            const std::weak_ptr<AltTabWindowEntry> weak = entries_[next_];
            const std::shared_ptr<AltTabWindowEntry> entry = weak.lock();
            const auto frame = entry ? content_.constFind(entry->windowID()) : content_.constEnd();
            // Gone or minimised since the listing, or too small to show anything.
            if (frame == content_.constEnd() || frame->width() < minimumEdge || frame->height() < minimumEdge) {
                continue;
            }
            ++inFlight_;
            source_.capture(entry->windowID(), outputSize(*frame), [self, weak](const QImage& image) {
                if (self) {
                    self->pictureArrived(weak, image);
                }
            });
        }
    }
    if (inFlight_ == 0 && next_ >= entries_.size()) {
        finish();
    }
}

void AltTabThumbnailCapture::pictureArrived(const std::weak_ptr<AltTabWindowEntry>& weak, const QImage& image)
{
    --inFlight_;
    if (cancelled_) {
        return;
    }
    // A failed read leaves the entry as it was: its card keeps the icon.
    if (const auto entry = weak.lock(); entry && !image.isNull()) {
        entry->setThumbnail(image);
    }
    if (inFlight_ == 0) {
        startBatch();
    }
}

void AltTabThumbnailCapture::finish()
{
    if (!finished_) {
        finished_ = true;
        emit finished();
    }
}

} // namespace qm
