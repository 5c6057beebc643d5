#pragma once

#include "app/App/SelectionLoan.hpp"
#include "platform/Clipboard.hpp"
#include "platform/PasteChord.hpp"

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
// paste it: the clipboard is read first (its text may be part of the snippet), then the
// selection the application pastes from is lent to the text (SelectionLoan): CLIPBOARD
// with the text marked as transient (so no clipboard history records it), or PRIMARY for
// a terminal that pastes it, posted with the application's paste chord. Jobs run one
// after another, so a job never reads another job's text as the user's.
// Main thread only.
class SnippetExpander final : public QObject {
    Q_OBJECT
public:
    static constexpr int manualPasteDelayMs = 80;

    // Makes the text from the clipboard's text as it was read (for "{{clipboard}}").
    using Compose = std::function<QString(const std::optional<QString>& clipboardText)>;

    enum class Failure {
        clipboardUnreadable, // the clipboard's owner did not answer: nothing was typed
        clipboardSecret,     // a secret (a password manager's) would not come back
    };

    // All outlive the expander. `primaryLoan` is the loan of PRIMARY shared with the other
    // pastes; null without one (every paste then goes through the clipboard).
    SnippetExpander(Clipboard& clipboard, SelectionLoan* primaryLoan, EventPoster& poster, ClipboardCaptureGate& gate,
                    QObject* parent = nullptr);
    ~SnippetExpander() override;

    // Starts reading for the next expand() (while a trigger's delay runs).
    void prepare();
    // Forgets what prepare() started.
    void cancel();
    // Deletes `backspaces` characters before the caret, then pastes the text.
    void expand(int backspaces, Compose compose);
    // Pastes the text without deleting anything, 80 ms from now at the earliest.
    void insert(Compose compose);

    bool isBusy() const { return busy_; }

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
        reading, // the selections are being read
        waiting, // read; the paste waits for its delay
        pasted,  // the paste is out; the loan waits to be given back
    };
    // What a job reads before its paste: the clipboard, and PRIMARY when the focused
    // window pastes from it.
    struct Reads {
        bool started = false;
        PasteChord chord;
        std::optional<ClipboardReadResult> clipboard;
        std::optional<ClipboardReadResult> primary;
        bool complete() const;
    };

    void enqueue(Job job);
    void startNext();
    void startReads();
    void continueIfRead();
    void snapshotRead(const Reads& reads);
    void paste();
    void finishJob();
    void setBusy(bool busy);
    SelectionLoan& loanFor(const PasteChord& chord);

    Clipboard& clipboard_;
    EventPoster& poster_;
    SelectionLoan clipboardLoan_;
    SelectionLoan* primaryLoan_;
    std::deque<Job> jobs_;
    Stage stage_ = Stage::idle;
    bool busy_ = false;
    std::uint64_t generation_ = 0; // a read answered after cancel() is dropped
    Reads reads_;
    PasteChord chord_;
    ClipboardContents snapshot_;
    QTimer pasteTimer_;
};

} // namespace qm

Q_DECLARE_METATYPE(qm::SnippetExpander::Failure)
