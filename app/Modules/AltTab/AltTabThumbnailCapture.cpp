#include "app/Modules/AltTab/AltTabThumbnailCapture.hpp"

#include <QPointer>
#include <algorithm>

namespace qm {

namespace {

// How far from the cards in view pictures are read, and kept, in screenfuls.
constexpr qsizetype readAround = 1;
constexpr qsizetype keptAround = 2;

} // namespace

QSize AltTabThumbnailCapture::outputSize(QSize frame)
{
    const double w = frame.width();
    const double h = frame.height();
    const double aspect = h >= 1 ? w / h : w;
    const QSize bound = aspect >= 1.6 ? QSize(480, std::max(60, static_cast<int>(480 / aspect)))
                                      : QSize(std::max(60, static_cast<int>(aspect * 300)), 300);
    return frame.isEmpty() ? bound : bound.boundedTo(frame);
}

AltTabThumbnailCapture::AltTabThumbnailCapture(WindowThumbnails& source, QObject* parent)
    : QObject(parent), source_(source)
{ }

void AltTabThumbnailCapture::follow(const AltTabWindowList& windows, qsizetype first, qsizetype count)
{
    if (cancelled_)
        return;
    const qsizetype size = windows.size();
    first = std::clamp<qsizetype>(first, 0, size);
    count = std::clamp<qsizetype>(count, 0, size - first);
    const qsizetype end = first + count;
    wanted_.clear();
    kept_.clear();
    const auto want = [&](qsizetype i) { wanted_.append(windows.at(i)); };
    for (qsizetype i = first; i < end; ++i)
        want(i);
    for (qsizetype i = end; i < std::min(size, end + readAround * count); ++i)
        want(i);
    for (qsizetype i = first - 1; i >= std::max<qsizetype>(0, first - readAround * count); --i)
        want(i);
    for (qsizetype i = std::max<qsizetype>(0, first - keptAround * count);
         i < std::min(size, end + keptAround * count); ++i)
        kept_.insert(windows.at(i)->windowID());
    dropFarPictures();
    readNext();
}

void AltTabThumbnailCapture::cancel() { cancelled_ = true; }

void AltTabThumbnailCapture::dropFarPictures()
{
    for (auto it = held_.begin(); it != held_.end();) {
        if (kept_.contains(it.key())) {
            ++it;
            continue;
        }
        if (const auto entry = it.value().lock())
            entry->setThumbnail(QImage());
        read_.remove(it.key());
        it = held_.erase(it);
    }
}

void AltTabThumbnailCapture::readNext()
{
    if (cancelled_ || inFlight_ > 0 || asking_)
        return;
    // First what can be read, for every window wanted not known yet, in one request.
    QList<WindowID> unknown;
    for (const auto& weak : std::as_const(wanted_)) {
        const auto entry = weak.lock();
        if (entry && !read_.contains(entry->windowID()) && !frames_.contains(entry->windowID()))
            unknown << entry->windowID();
    }
    QPointer<AltTabThumbnailCapture> self(this);
    if (!unknown.isEmpty()) {
        asking_ = true;
        idle_ = false;
        source_.fetchContent(unknown, [self, unknown](const WindowThumbnails::Content& content) {
            if (self)
                self->contentArrived(unknown, content);
        });
        return;
    }
    for (const auto& weak : std::as_const(wanted_)) {
        if (inFlight_ == batchSize)
            break;
        const auto entry = weak.lock();
        if (!entry || read_.contains(entry->windowID()))
            continue;
        const WindowID window = entry->windowID();
        read_.insert(window);
        const QSize frame = frames_.value(window);
        // Gone or minimised since the listing, or too small to show anything.
        if (frame.width() < minimumEdge || frame.height() < minimumEdge)
            continue;
        ++inFlight_;
        source_.capture(window, outputSize(frame), [self, weak](const QImage& image) {
            if (self)
                self->pictureArrived(weak, image);
        });
    }
    idle_ = inFlight_ == 0;
}

void AltTabThumbnailCapture::contentArrived(const QList<WindowID>& asked, const WindowThumbnails::Content& content)
{
    asking_ = false;
    if (cancelled_)
        return;
    for (const WindowID window : asked)
        frames_.insert(window, content.value(window));
    readNext();
}

void AltTabThumbnailCapture::pictureArrived(const std::weak_ptr<AltTabWindowEntry>& weak, const QImage& image)
{
    --inFlight_;
    if (cancelled_)
        return;
    // A failed read leaves the entry as it was: its card keeps the icon.
    if (const auto entry = weak.lock(); entry && !image.isNull()) {
        const WindowID window = entry->windowID();
        if (kept_.contains(window)) {
            entry->setThumbnail(image);
            held_.insert(window, weak);
        } else {
            read_.remove(window); // scrolled away meanwhile: read again should it come back
        }
    }
    if (inFlight_ == 0)
        readNext();
}

} // namespace qm
