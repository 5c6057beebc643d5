#pragma once

#include "platform/Clipboard.hpp"

#include <atomic>
#include <memory>
#include <optional>

class QMimeData;

namespace qm {

namespace x11 {
class X11SelectionReader;
class X11TargetRefusal;
}

// The CLIPBOARD selection, or PRIMARY. Writes go through QClipboard (Qt then answers other
// applications' requests); owner changes are counted and contents read on a connection
// and a thread of our own (x11::X11SelectionReader). Without an X display (offscreen)
// only our own writes are counted and reads fail as unavailable.
class X11Clipboard final : public Clipboard {
    Q_OBJECT
public:
    explicit X11Clipboard(ClipboardSelection selection = ClipboardSelection::clipboard, QObject* parent = nullptr);
    ~X11Clipboard() override;

    std::uint64_t changeCount() const override;
    void write(const ClipboardContents& contents) override;
    void writeText(const QString& text) override;
    void writeImage(const QImage& image) override;
    void writeFileURLs(const QList<QUrl>& urls) override;
    std::uint64_t servedCount() const override { return served_; }

protected:
    void readWithin(ClipboardTypePicker pick, qsizetype totalBytes, ClipboardReadTerms terms, QObject* context,
                    std::function<void(ClipboardReadResult)> done) override;

private:
    // Contents whose fetches we count.
    QMimeData* makeContents();
    void put(QMimeData* data);
    // Any thread.
    void announceChange();
    void countServed();
    // Main thread.
    void forgetReplacedWrite();

    const ClipboardSelection selection_;
    std::atomic<bool> announcing_{false}; // before the reader, whose thread sets it
    std::unique_ptr<x11::X11SelectionReader> reader_;
    // Refuses at once what other programs ask of our contents that they do not hold.
    std::unique_ptr<x11::X11TargetRefusal> refusal_;
    std::uint64_t ownChanges_ = 0; // without a reader
    std::uint64_t served_ = 0;
    // What we wrote last and the change count it made: while the count stays, a read is
    // answered from here. Through the X server 8 MiB pass in 32 pieces, each a round trip
    // through the UI thread, which answers for Qt. Dropped once the count moves.
    std::optional<ClipboardContents> written_;
    std::uint64_t writtenCount_ = 0;
};

} // namespace qm
