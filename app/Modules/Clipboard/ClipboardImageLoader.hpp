#pragma once

#include <QCache>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QSize>
#include <QString>
#include <QThreadPool>
#include <optional>

namespace qm {

// The history's images, read and scaled beside the UI thread: a row or the preview asks,
// gets nothing the first time, and repaints when `loaded` says the image is there. The
// scaled images are kept while they are likely to be shown again. Main thread only.
class ClipboardImageLoader final : public QObject {
    Q_OBJECT
public:
    enum class Scaling : std::uint8_t {
        fill, // covers the box, the overflow cut off around the centre (row thumbnails)
        fit,  // inside the box, the whole image visible (the preview)
    };

    explicit ClipboardImageLoader(QObject* parent = nullptr);
    // Waits for a load running: it reads files, not objects of ours, but must not outlive
    // the application.
    ~ClipboardImageLoader() override;

    // The image of `path` scaled into `box` (device pixels), when it has been loaded;
    // otherwise starts loading it (once) and gives nothing.
    std::optional<QImage> image(const QString& path, QSize box, Scaling scaling);
    // The file gave no image (missing, unreadable, not an image).
    bool hasFailed(const QString& path, QSize box, Scaling scaling) const;
    // The image's size from its header alone; nullopt when unreadable.
    static std::optional<QSize> imageSize(const QString& path);
    // Reads and scales on the calling thread.
    static QImage load(const QString& path, QSize box, Scaling scaling);
    void waitForDone() { pool_.waitForDone(); }

signals:
    void loaded(const QString& path);

private:
    static QString key(const QString& path, QSize box, Scaling scaling);
    void finish(const QString& key, const QString& path, const QImage& image);

    QThreadPool pool_;
    QCache<QString, QImage> cache_;
    QSet<QString> pending_;
    QSet<QString> failed_;
};

} // namespace qm
