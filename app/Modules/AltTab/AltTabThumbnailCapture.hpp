#pragma once

#include "app/Modules/AltTab/AltTabWindowEntry.hpp"
#include "platform/WindowThumbnails.hpp"

#include <QObject>
#include <QSize>

namespace qm {

// One session's thumbnails: asks which windows can be read, then reads them four at a
// time (a batch starts when the previous one has fully answered) and stores each
// picture into its entry as it arrives. Cancelling takes effect after the content
// answer, before every batch and before each picture is stored; reads already under
// way finish, and their pictures are dropped. The entries are not kept alive by it: a
// window dropped from the list meanwhile (closed) is skipped, and its picture never
// stored. Main thread only.
class AltTabThumbnailCapture final : public QObject {
    Q_OBJECT
public:
    static constexpr int batchSize = 4;
    static constexpr int minimumEdge = 40;

    // The picture's size for a frame: 480 wide for frames at least 1.6 times as wide as
    // high, else 300 high; never under 60 on the other side.
    static QSize outputSize(QSize frame);

    // `source` must outlive the capture.
    AltTabThumbnailCapture(WindowThumbnails& source, AltTabWindowList entries, QObject* parent = nullptr);

    void start();
    void cancel();
    bool isCancelled() const { return cancelled_; }
    bool isFinished() const { return finished_; }

signals:
    void finished();

private:
    void contentArrived(const WindowThumbnails::Content& content);
    void startBatch();
    void pictureArrived(const std::weak_ptr<AltTabWindowEntry>& entry, const QImage& image);
    void finish();

    WindowThumbnails& source_;
    QList<std::weak_ptr<AltTabWindowEntry>> entries_;
    WindowThumbnails::Content content_;
    qsizetype next_ = 0;
    int inFlight_ = 0;
    bool started_ = false;
    bool cancelled_ = false;
    bool finished_ = false;
};

} // namespace qm
