#pragma once

#include "platform/Clipboard.hpp"

#include <QStringList>
#include <optional>

namespace qm {

// The clipboard in memory. Other applications' copies are `setContents`; reads answer
// on the next turn of the event loop (as the real reader answers from its thread),
// handing over the picked types only, within the same limits, or fail as told.
class FakeClipboard final : public Clipboard {
    Q_OBJECT
public:
    using Clipboard::Clipboard;

    std::uint64_t changeCount() const override { return changeCount_; }
    void write(const ClipboardContents& contents) override;
    void writeText(const QString& text) override;
    void writeImage(const QImage& image) override;
    void writeFileURLs(const QList<QUrl>& urls) override;
    std::uint64_t servedCount() const override { return served_; }

    // --- another application
    // Took the clipboard with these contents.
    void setContents(ClipboardContents contents);
    // Took the clipboard (the contents stay as they are).
    void changeElsewhere() { countChange(); }
    // Fetched what we wrote (pasted it).
    void serve();
    // The next reads fail with this error.
    void failReads(std::optional<ClipboardReadError> error) { failure_ = error; }

    const ClipboardContents& contents() const { return contents_; }
    int readCount() const { return reads_; }
    const QList<ClipboardContents>& writes() const { return writes_; }
    const QStringList& writtenTexts() const { return written_; }
    const QList<QImage>& writtenImages() const { return images_; }
    const QList<QList<QUrl>>& writtenFileURLs() const { return fileURLs_; }

protected:
    void readWithin(ClipboardTypePicker pick, qsizetype totalBytes, ClipboardReadTerms terms, QObject* context,
                    std::function<void(ClipboardReadResult)> done) override;

private:
    void countChange();
    void replace(ClipboardContents contents);

    std::uint64_t changeCount_ = 0;
    std::uint64_t served_ = 0;
    ClipboardContents contents_;
    std::optional<ClipboardReadError> failure_;
    int reads_ = 0;
    QList<ClipboardContents> writes_;
    QStringList written_;
    QList<QImage> images_;
    QList<QList<QUrl>> fileURLs_;
};

} // namespace qm
