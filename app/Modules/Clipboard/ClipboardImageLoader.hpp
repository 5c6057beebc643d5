#pragma once

#include <QByteArray>
#include <QCache>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QSize>
#include <QString>
#include <QThreadPool>
#include <functional>
#include <optional>

namespace qm {

// The history's images, read and scaled beside the UI thread: a row or the preview asks,
// gets nothing the first time, and repaints when `loaded` says the image is there. The
// scaled images are kept while they are likely to be shown again. Only files of the image
// folder are read (`ClipboardImageBlob::read`). Main thread only.
class ClipboardImageLoader final : public QObject {
    Q_OBJECT
public:
    enum class Scaling : std::uint8_t {
        fill, // covers the box, the overflow cut off around the centre (row thumbnails)
        fit,  // inside the box, the whole image visible (the preview)
    };

    // A picture as read: scaled into its box, and the size of the whole.
    struct Loaded {
        QImage image;
        QSize fullSize;
    };

    // `folder` is the history's image folder.
    explicit ClipboardImageLoader(QString folder, QObject* parent = nullptr);
    // Waits for a load running: it reads files, not objects of ours, but must not outlive
    // the application.
    ~ClipboardImageLoader() override;

    // The image of `path` scaled into `box` (device pixels), when it has been loaded;
    // otherwise starts loading it (once) and gives nothing.
    std::optional<QImage> image(const QString& path, QSize box, Scaling scaling);
    // The file gave no image (missing, not one of the folder's files, not an image).
    bool hasFailed(const QString& path, QSize box, Scaling scaling) const;
    // The whole image's size, once a load of `path` has given a picture.
    std::optional<QSize> imageSize(const QString& path) const;
    // The PNG bytes a paste of the image at `path` puts on the clipboard, read beside the
    // UI thread and apart from the pictures being decoded; `done` gets them on this object's
    // thread (nothing when the file is not one the history can paste,
    // ClipboardImageBlob::pastablePng). Not called once the loader is gone.
    void readPng(const QString& path, std::function<void(std::optional<QByteArray>)> done);
    // The file at `path` was written again: what was loaded or failed of it is dropped, and
    // `loaded` tells the views to ask again.
    void forget(const QString& path);
    // Reads and scales on the calling thread.
    static Loaded load(const QString& path, const QString& folder, QSize box, Scaling scaling);
    void waitForDone();

signals:
    void loaded(const QString& path);

private:
    static QString key(const QString& path, QSize box, Scaling scaling);
    void finish(const QString& key, const QString& path, const Loaded& result);

    QString folder_;
    QThreadPool pool_;
    QThreadPool pastes_;
    QCache<QString, QImage> cache_;
    QHash<QString, QSize> sizes_;
    QSet<QString> pending_;
    QSet<QString> failed_;
};

} // namespace qm
