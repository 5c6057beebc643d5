#pragma once

#include <QCache>
#include <QHash>
#include <QIcon>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QString>
#include <QThreadPool>
#include <atomic>
#include <memory>

namespace qm {

struct FileShelfItem;

// The icons of staged items, made as they are shown, never by reading a file on the UI
// thread: a picture's own thumbnail, read and scaled beside it (the type's icon
// meanwhile, and for good when the file gives no picture), else the desktop's icon for
// the item's type (a folder's, or its MIME type's as the store learnt it). Thumbnails are
// kept while likely to be shown again and let go with `forget` (a hidden shelf). Main
// thread only.
class FileShelfIcons final : public QObject {
    Q_OBJECT
public:
    // 32 points at twice the density.
    static constexpr int thumbnailPixels = 64;

    explicit FileShelfIcons(QObject* parent = nullptr);
    // A thumbnail being read is dropped once read.
    ~FileShelfIcons() override;

    QIcon icon(const FileShelfItem& item);
    // Lets go of the thumbnails and of what is waiting to be read.
    void forget();
    // Every thumbnail asked for is read and kept (for tests and benches).
    void waitForDone();

    // Reads the picture at `path` no larger than a thumbnail; null when it gives none.
    static QImage thumbnailOf(const QString& path);
    // The desktop's icon for a folder, or for a file of the MIME type `type` (the plain
    // file's for an unknown or empty one); no file is read.
    static QIcon ofType(const QString& type, bool isFolder);

signals:
    // A thumbnail is there: the rows showing it draw again.
    void thumbnailLoaded();

private:
    QIcon typeIcon(const FileShelfItem& item);
    void finish(const QString& path, const QImage& image, int generation);

    QHash<QString, QIcon> typeIcons_; // by MIME type
    QThreadPool pool_;
    QCache<QString, QIcon> thumbnails_; // by path
    QSet<QString> pending_;
    QSet<QString> failed_;
    int generation_ = 0; // `forget` makes what is being read stale
    int requests_ = 0;   // the latest asked goes first
    std::shared_ptr<std::atomic_bool> stopping_ = std::make_shared<std::atomic_bool>(false);
};

} // namespace qm
