#pragma once

#include "app/Modules/AltTab/AltTabWindowEntry.hpp"
#include "platform/WindowThumbnails.hpp"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QSize>

namespace qm {

// One session's thumbnails, read for the cards in view and those a screenful either side
// of them, never for every window: over a thousand windows a picture each would hold
// hundreds of megabytes and take seconds of work at every opening. It asks which of the
// windows wanted can be read, then reads them four at a time (a batch starts when the
// previous one has fully answered), those in view first, then the screenful after them,
// then the one before, and stores each picture into its entry as it arrives. The pictures
// of windows scrolled further away than two screenfuls go, and are read again should they
// come back. Cancelling takes effect at once: answers still to come are dropped. The
// entries are not kept alive by it: a window dropped from the list meanwhile (closed) is
// skipped, and its picture never stored. Main thread only.
class AltTabThumbnailCapture final : public QObject {
    Q_OBJECT
public:
    static constexpr int batchSize = 4;
    static constexpr int minimumEdge = 40;

    // The picture's size for a frame: 480 wide for frames at least 1.6 times as wide as
    // high, else 300 high, never under 60 on the other side; and never larger than the
    // frame itself, whose picture the card scales as it draws it.
    static QSize outputSize(QSize frame);

    // `source` must outlive the capture.
    explicit AltTabThumbnailCapture(WindowThumbnails& source, QObject* parent = nullptr);

    // The cards in view show `windows` from `first` on, `count` of them: their pictures are
    // read, and those around them; what lies further away is let go of.
    void follow(const AltTabWindowList& windows, qsizetype first, qsizetype count);
    void cancel();
    bool isCancelled() const { return cancelled_; }
    // Every picture wanted now has been read (or could not be), and none is being read.
    bool isIdle() const { return idle_; }

private:
    void readNext();
    void contentArrived(const QList<WindowID>& asked, const WindowThumbnails::Content& content);
    void pictureArrived(const std::weak_ptr<AltTabWindowEntry>& entry, const QImage& image);
    // Lets go of the pictures of windows out of `kept_`.
    void dropFarPictures();

    WindowThumbnails& source_;
    QList<std::weak_ptr<AltTabWindowEntry>> wanted_; // in the order they are read
    QSet<WindowID> kept_;                            // whose pictures stay
    QHash<WindowID, std::weak_ptr<AltTabWindowEntry>> held_; // given a picture by this capture
    QHash<WindowID, QSize> frames_;                  // as asked for; no size: cannot be read
    QSet<WindowID> read_;                            // read, being read or not to be read
    int inFlight_ = 0;
    bool asking_ = false;
    bool cancelled_ = false;
    bool idle_ = true;
};

} // namespace qm
