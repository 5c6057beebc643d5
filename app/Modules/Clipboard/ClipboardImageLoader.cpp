/*
 * Decodes the history's pictures on worker threads and hands the results back through the event
 * queue of the loader's own thread. A view's request first meets the cache, then the keys already
 * under way or failed, and only then queues a task; the task decodes from copied arguments and
 * posts to finish(), which files the result and emits `loaded`. The cache and the sets are touched
 * only on the loader's thread, so they need no lock. Reading PNG bytes for a paste runs on a
 * second pool and leaves that state alone.
 */
#include "app/Modules/Clipboard/ClipboardImageLoader.hpp"

#include "app/Modules/Clipboard/ClipboardImageBlob.hpp"

#include <QFile>
#include <QImageReader>
#include <QPointer>

namespace qm {

namespace {

// Cost is counted in kilobytes of pixels.
constexpr int kCacheKilobytes = 64 * 1024;

// At least 1, so that a tiny picture still counts against the cache: 16x8 pixels of 4 bytes are
// 512 bytes, which the division alone would make 0.
int kilobytes(const QImage& image) { return std::max(1, static_cast<int>(image.sizeInBytes() / 1024)); }

} // namespace

ClipboardImageLoader::ClipboardImageLoader(QString folder, QObject* parent)
    : QObject(parent), folder_(std::move(folder)), cache_(kCacheKilobytes)
{
    pool_.setObjectName(QStringLiteral("Quillmoor clipboard images"));
    pool_.setMaxThreadCount(2);
    // Threads only while pictures are waiting.
    pool_.setExpiryTimeout(0);
    // A paste never waits behind pictures being decoded for the panel.
    pastes_.setObjectName(QStringLiteral("Quillmoor clipboard image pastes"));
    pastes_.setMaxThreadCount(1);
    pastes_.setExpiryTimeout(0);
}

ClipboardImageLoader::~ClipboardImageLoader()
{
    // Tasks not yet started are dropped and running ones waited for, while the members still
    // exist.
    for (QThreadPool* pool : {&pool_, &pastes_}) {
        pool->clear();
        pool->waitForDone();
    }
}

void ClipboardImageLoader::waitForDone()
{
    pool_.waitForDone();
    pastes_.waitForDone();
}

QString ClipboardImageLoader::key(const QString& path, QSize box, Scaling scaling)
{
    // One pass: a path holding "%2" stays as it is.
    return QStringLiteral("%1|%2x%3|%4")
        .arg(path, QString::number(box.width()), QString::number(box.height()),
             QString::number(static_cast<int>(scaling)));
}

std::optional<QSize> ClipboardImageLoader::imageSize(const QString& path) const
{
    const auto found = sizes_.constFind(path);
    return found == sizes_.constEnd() ? std::nullopt : std::optional(*found);
}

ClipboardImageLoader::Loaded ClipboardImageLoader::load(const QString& path, const QString& folder, QSize box,
                                                        Scaling scaling)
{
    std::optional<FileDescriptor> opened = ClipboardImageBlob::open(path, folder);
    QFile file;
    if (!opened || box.isEmpty() || !file.open(opened->get(), QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        return {};
    opened->release(); // the file closes it now
    // Decoded as it is read: the file's bytes are never held whole.
    QImageReader reader(&file);
    const QSize full = reader.size();
    if (!full.isValid())
        return {};
    // A 4000x3000 file in a 40x40 box is decoded at 53x40 for fill and at 40x30 for fit. A very
    // long strip can round to a height of 0, hence the minimum of 1 pixel each way below.
    const QSize scaled =
        full.scaled(box, scaling == Scaling::fill ? Qt::KeepAspectRatioByExpanding : Qt::KeepAspectRatio);
    // Never decoded larger than the file: whoever draws a small one scales it up.
    if (scaled.width() < full.width())
        reader.setScaledSize(scaled.expandedTo(QSize(1, 1)));
    QImage image = reader.read();
    if (image.isNull() || scaling == Scaling::fit)
        return {image, full};
    // From 53x40 the cut starts at x = 6 and takes 40x40. A picture smaller than the box gives
    // negative offsets; the intersection then leaves it whole instead of padding it with empty
    // pixels.
    const QRect centre((image.width() - box.width()) / 2, (image.height() - box.height()) / 2, box.width(),
                       box.height());
    return {image.copy(centre.intersected(image.rect())), full};
}

bool ClipboardImageLoader::hasFailed(const QString& path, QSize box, Scaling scaling) const
{
    return failed_.contains(key(path, box, scaling));
}

std::optional<QImage> ClipboardImageLoader::image(const QString& path, QSize box, Scaling scaling)
{
    const QString k = key(path, box, scaling);
    if (const QImage* cached = cache_.object(k))
        return *cached;
    // A failed key stays failed until forget() drops it, so repaints do not read a broken file
    // over and over.
    if (pending_.contains(k) || failed_.contains(k))
        return std::nullopt;
    pending_.insert(k);
    QPointer<ClipboardImageLoader> self(this);
    pool_.start([self, k, path, folder = folder_, box, scaling] {
        const Loaded result = load(path, folder, box, scaling);
        QMetaObject::invokeMethod(
            self.data(),
            [self, k, path, result] {
                if (self)
                    self->finish(k, path, result);
            },
            Qt::QueuedConnection);
    });
    return std::nullopt;
}

void ClipboardImageLoader::readPng(const QString& path, std::function<void(std::optional<QByteArray>)> done)
{
    QPointer<ClipboardImageLoader> self(this);
    pastes_.start([self, path, folder = folder_, done = std::move(done)] {
        const std::optional<QByteArray> bytes = ClipboardImageBlob::read(path, folder);
        std::optional<QByteArray> png = bytes ? ClipboardImageBlob::pastablePng(path, *bytes) : std::nullopt;
        QMetaObject::invokeMethod(
            self.data(),
            [self, png = std::move(png), done] {
                if (self)
                    done(png);
            },
            Qt::QueuedConnection);
    });
}

void ClipboardImageLoader::forget(const QString& path)
{
    // Every box and scaling of it.
    const QString prefix = path + QLatin1Char('|');
    failed_.removeIf([&prefix](const QString& k) { return k.startsWith(prefix); });
    // keys() gives a separate list, so removing inside the loop does not disturb the iteration.
    for (const QString& k : cache_.keys()) {
        if (k.startsWith(prefix))
            cache_.remove(k);
    }
    sizes_.remove(path);
    emit loaded(path);
}

void ClipboardImageLoader::finish(const QString& key, const QString& path, const Loaded& result)
{
    // The result is filed before `loaded` goes out: a slot that asks again at once finds the
    // picture or the failure, not a pending key.
    pending_.remove(key);
    if (result.image.isNull()) {
        failed_.insert(key);
    } else {
        cache_.insert(key, new QImage(result.image), kilobytes(result.image));
        sizes_.insert(path, result.fullSize);
    }
    emit loaded(path);
}

} // namespace qm
