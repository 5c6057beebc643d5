#include "app/Modules/Clipboard/ClipboardImageLoader.hpp"

#include <QImageReader>
#include <QPointer>

namespace qm {

namespace {

// Cost is counted in kilobytes of pixels.
constexpr int kCacheKilobytes = 64 * 1024;

int kilobytes(const QImage& image) { return std::max(1, static_cast<int>(image.sizeInBytes() / 1024)); }

} // namespace

ClipboardImageLoader::ClipboardImageLoader(QObject* parent) : QObject(parent), cache_(kCacheKilobytes)
{
    pool_.setObjectName(QStringLiteral("Quillmoor clipboard images"));
    pool_.setMaxThreadCount(2);
    // Threads only while pictures are waiting.
    pool_.setExpiryTimeout(0);
}

ClipboardImageLoader::~ClipboardImageLoader()
{
    pool_.clear();
    pool_.waitForDone();
}

QString ClipboardImageLoader::key(const QString& path, QSize box, Scaling scaling)
{
    // One pass: a path holding "%2" stays as it is.
    return QStringLiteral("%1|%2x%3|%4")
        .arg(path, QString::number(box.width()), QString::number(box.height()),
             QString::number(static_cast<int>(scaling)));
}

std::optional<QSize> ClipboardImageLoader::imageSize(const QString& path)
{
    QImageReader reader(path);
    const QSize size = reader.size();
    return size.isValid() ? std::optional(size) : std::nullopt;
}

QImage ClipboardImageLoader::load(const QString& path, QSize box, Scaling scaling)
{
    QImageReader reader(path);
    const QSize full = reader.size();
    if (!full.isValid() || box.isEmpty())
        return {};
    const QSize scaled =
        full.scaled(box, scaling == Scaling::fill ? Qt::KeepAspectRatioByExpanding : Qt::KeepAspectRatio);
    // Never decoded larger than the file: whoever draws a small one scales it up.
    if (scaled.width() < full.width())
        reader.setScaledSize(scaled.expandedTo(QSize(1, 1)));
    QImage image = reader.read();
    if (image.isNull() || scaling == Scaling::fit)
        return image;
    const QRect centre((image.width() - box.width()) / 2, (image.height() - box.height()) / 2, box.width(),
                       box.height());
    return image.copy(centre.intersected(image.rect()));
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
    if (pending_.contains(k) || failed_.contains(k))
        return std::nullopt;
    pending_.insert(k);
    QPointer<ClipboardImageLoader> self(this);
    pool_.start([self, k, path, box, scaling] {
        const QImage image = load(path, box, scaling);
        QMetaObject::invokeMethod(
            self.data(),
            [self, k, path, image] {
                if (self)
                    self->finish(k, path, image);
            },
            Qt::QueuedConnection);
    });
    return std::nullopt;
}

void ClipboardImageLoader::finish(const QString& key, const QString& path, const QImage& image)
{
    pending_.remove(key);
    if (image.isNull())
        failed_.insert(key);
    else
        cache_.insert(key, new QImage(image), kilobytes(image));
    emit loaded(path);
}

} // namespace qm
