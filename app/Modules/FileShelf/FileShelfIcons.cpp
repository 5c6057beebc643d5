#include "app/Modules/FileShelf/FileShelfIcons.hpp"

#include "app/Modules/FileShelf/FileShelfItem.hpp"
#include "app/Modules/FileShelf/ShelfFileInspector.hpp"

#include <QCoreApplication>
#include <QFileIconProvider>
#include <QImageReader>
#include <QMimeDatabase>
#include <QPixmap>

namespace qm {

namespace {

// A few screens of rows scrolled back and forth.
constexpr int keptThumbnails = 256;
constexpr qsizetype waitingThumbnails = 64;

} // namespace

FileShelfIcons::FileShelfIcons(QObject* parent) : QObject(parent), thumbnails_(keptThumbnails)
{
    pool_.setObjectName(QStringLiteral("Quillmoor shelf thumbnails"));
    pool_.setMaxThreadCount(1);
    pool_.setExpiryTimeout(0);
}

FileShelfIcons::~FileShelfIcons()
{
    stopping_->store(true);
    pool_.clear();
    pool_.waitForDone();
}

QImage FileShelfIcons::thumbnailOf(const QString& path)
{
    QFile file;
    if (!ShelfFileInspector::openForReading(path, file)) {
        return {};
    }
    QImageReader reader(&file);
    const QSize size = reader.size();
    if (size.isValid() && (size.width() > thumbnailPixels || size.height() > thumbnailPixels)) {
        // Decode only what the icon needs.
        reader.setScaledSize(size.scaled(thumbnailPixels, thumbnailPixels, Qt::KeepAspectRatio).expandedTo({1, 1}));
    }
    QImage image = reader.read();
    if (!image.isNull() && (image.width() > thumbnailPixels || image.height() > thumbnailPixels)) {
        image = image.scaled(thumbnailPixels, thumbnailPixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    return image;
}

QIcon FileShelfIcons::icon(const FileShelfItem& item)
{
    if (item.kind != ShelfItemKind::image || item.isFolder) {
        return typeIcon(item);
    }
    if (const QIcon* kept = thumbnails_.object(item.path)) {
        return *kept;
    }
    if (!pending_.contains(item.path) && !failed_.contains(item.path)) {
        // Rows scrolled past are not worth reading any more: past a few screens of them, what
        // waits is dropped, and each row on screen asks again as it is drawn once a picture
        // is there. The latest asked is read first.
        if (pending_.size() >= waitingThumbnails) {
            pool_.clear();
            pending_.clear();
        }
        pending_.insert(item.path);
        pool_.start(
            [this, stopping = stopping_, path = item.path, generation = generation_] {
                if (stopping->load()) {
                    return;
                }
                const QImage image = thumbnailOf(path);
                QMetaObject::invokeMethod(
                    this, [this, path, image, generation] { finish(path, image, generation); },
                    Qt::QueuedConnection);
            },
            ++requests_);
    }
    return typeIcon(item);
}

void FileShelfIcons::finish(const QString& path, const QImage& image, int generation)
{
    if (generation != generation_) {
        return;
    }
    // Dropped from the waiting meanwhile, it is kept all the same: it was read.
    pending_.remove(path);
    if (image.isNull()) {
        failed_.insert(path);
        return;
    }
    thumbnails_.insert(path, new QIcon(QPixmap::fromImage(image)));
    emit thumbnailLoaded();
}

QIcon FileShelfIcons::typeIcon(const FileShelfItem& item)
{
    if (item.isFolder) {
        return ofType(QString(), true);
    }
    const auto known = typeIcons_.constFind(item.type);
    if (known != typeIcons_.constEnd()) {
        return *known;
    }
    const QIcon found = ofType(item.type, false);
    typeIcons_.insert(item.type, found);
    return found;
}

QIcon FileShelfIcons::ofType(const QString& type, bool isFolder)
{
    static const QFileIconProvider provider;
    if (isFolder) {
        return provider.icon(QAbstractFileIconProvider::Folder);
    }
    // Named by the desktop's icon theme; a type it does not know, or one not learnt yet,
    // shows the plain file.
    const QIcon plain = provider.icon(QAbstractFileIconProvider::File);
    if (type.isEmpty()) {
        return plain;
    }
    const QMimeType mime = QMimeDatabase().mimeTypeForName(type);
    return QIcon::fromTheme(mime.iconName(), QIcon::fromTheme(mime.genericIconName(), plain));
}

void FileShelfIcons::forget()
{
    ++generation_;
    pool_.clear();
    thumbnails_.clear();
    pending_.clear();
    failed_.clear();
}

void FileShelfIcons::waitForDone()
{
    pool_.waitForDone();
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

} // namespace qm
