#pragma once

#include "platform/Clipboard.hpp"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <deque>
#include <functional>
#include <optional>

namespace qm {

class Clipboard;
class ClipboardCaptureGate;
class EventPoster;

// Puts a text into the application that has the keyboard focus the way a person would
// paste it: the clipboard is read first, the text goes onto it marked as transient (so
// no clipboard history records it), a paste is posted, and 0.22 s later the user's own
// clipboard is written back, unless someone else has written it meanwhile. An X
// application fetches the paste only when it gets to the key, so the user's clipboard
// waits for that fetch, up to 2 s. Jobs run one after another, so a job never reads
// another job's text as the user's clipboard.
// Main thread only.
class SnippetExpander final : public QObject {
    Q_OBJECT
public:
    static constexpr int restoreDelayMs = 220;
    // The longest the user's clipboard waits for the application to fetch the paste.
    static constexpr int fetchDeadlineMs = 2000;
    static constexpr int manualPasteDelayMs = 80;
    // Limits of what the clipboard's copy keeps of each type (exact sizes are kept).
    static constexpr qsizetype tiffLimit = 8'388'608;
    static constexpr qsizetype typeLimit = 33'554'432;

    // Makes the text from the clipboard's text as it was read (for "{{clipboard}}").
    using Compose = std::function<QString(const std::optional<QString>& clipboardText)>;

    enum class Failure {
        clipboardUnreadable, // the clipboard's owner did not answer: nothing was typed
        clipboardSecret,     // a secret (a password manager's) would not come back
    };

    // All three outlive the expander.
    SnippetExpander(Clipboard& clipboard, EventPoster& poster, ClipboardCaptureGate& gate, QObject* parent = nullptr);
    ~SnippetExpander() override;

    // Starts reading the clipboard for the next expand() (while a trigger's delay runs).
    void prepare();
    // Forgets what prepare() started.
    void cancel();
    // Deletes `backspaces` characters before the caret, then pastes the text.
    void expand(int backspaces, Compose compose);
    // Pastes the text without deleting anything, 80 ms from now at the earliest.
    void insert(Compose compose);

    bool isBusy() const { return busy_; }

    // What the copy of the clipboard keeps: no transient marker, no TIFF over 8 MiB beside
    // PNG or files, nothing over 32 MiB, no type without data.
    static ClipboardContents snapshotOf(const ClipboardContents& read);
    // Our temporary text: the text types, the transient marker and the password
    // manager's "secret" hint.
    static ClipboardContents transientText(const QString& text);

signals:
    void isBusyChanged(bool busy);
    void failed(qm::SnippetExpander::Failure failure);

private:
    struct Job {
        int backspaces = 0;
        Compose compose;
        int pasteDelayMs = 0;
        QElapsedTimer queued;
    };
    enum class Stage {
        idle,
        reading, // the clipboard is being read
        waiting, // read; the paste waits for its delay
        pasted,  // the paste is out; the restore waits
    };

    void enqueue(Job job);
    void startNext();
    void read();
    void snapshotRead(const ClipboardReadResult& result);
    void paste();
    void restoreWhenDue();
    void restore();
    void finishJob();
    void setBusy(bool busy);

    Clipboard& clipboard_;
    EventPoster& poster_;
    ClipboardCaptureGate& gate_;
    std::deque<Job> jobs_;
    Stage stage_ = Stage::idle;
    bool busy_ = false;
    std::uint64_t generation_ = 0; // a read answered after cancel() is dropped
    std::optional<ClipboardReadResult> prefetched_;
    bool prefetching_ = false;
    ClipboardContents snapshot_;
    std::uint64_t expectedCount_ = 0;
    std::uint64_t servedBeforePaste_ = 0;
    bool pastePosted_ = false;
    QElapsedTimer pastedAt_;
    QTimer pasteTimer_;
    QTimer restoreTimer_;
};

} // namespace qm

Q_DECLARE_METATYPE(qm::SnippetExpander::Failure)
