#pragma once

#include "app/Modules/Clipboard/ClipboardCapture.hpp"
#include "app/Modules/Clipboard/ClipboardImageBlob.hpp"
#include "app/Modules/Clipboard/ClipboardSnapshot.hpp"
#include "core/Storage/ClipboardDBError.hpp"
#include "core/Storage/ClipboardItem.hpp"

#include <QDateTime>
#include <QObject>
#include <QThreadPool>
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <variant>

namespace qm {

class ClipboardDB;

// The history's one writer, beside the UI thread: captured copies and the store's edits
// (clearing, pruning, pins, deletions) run on its one thread, one after another in the
// order they came, and so do the reads of the history that follow them. A copy's image is
// converted, hashed and written first, then the row goes in, the history is pruned to its
// limit and read back for the store. Neither a 4K screenshot nor a large history stalls
// the UI.
class ClipboardRecorder final : public QObject {
    Q_OBJECT
public:
    struct Job {
        CapturedContent content;
        std::optional<QString> sourceApplicationID;
        QDateTime createdAt;
        QString blobFolder;
        std::int64_t historyLimit = 500;
        // Told when something in the image folder's place was set aside (on the job's thread).
        ClipboardImageBlob::SetAsideObserver setAside = {};
    };

    explicit ClipboardRecorder(QObject* parent = nullptr);
    // As finish(): the database must not be written after its owner is gone.
    ~ClipboardRecorder() override;

    // Why a copy is not in the history as it came: the database refused its row, or its
    // picture's file could not be written (a full disk, say; the row then holds the text
    // that came with it, if any).
    using Failure = std::variant<ClipboardDBError, ClipboardImageBlobError>;

    // What a job came to: the copy kept, or why not.
    struct Outcome {
        std::optional<Failure> failure;
        // A picture's file that was found damaged and written whole again.
        std::optional<QString> mendedImage = {};
    };

    // The history as read after a recording, for ClipboardStore::applySnapshot.
    struct Recorded {
        ClipboardSnapshot snapshot;
        // Why the copy was not kept; none when it was.
        std::optional<Failure> failure;
        std::optional<QString> mendedImage;
    };

    // `recorded` runs on this object's thread once a copy was kept or could not be (the
    // database refused its row, its picture's file could not be written); not when there
    // was nothing to keep. `database` outlives the recorder.
    void submit(Job job, ClipboardDB& database, std::function<void(Recorded)> recorded);
    // The store's edit numbered `serial`, after everything submitted before it. With a
    // `readBackLimit`, the history is read back afterwards (that many rows) and handed to
    // `readBack` on this object's thread.
    void submitEdit(ClipboardDB& database, std::uint64_t serial, std::function<void(ClipboardDB&)> edit,
                    std::optional<std::int64_t> readBackLimit, std::function<void(ClipboardSnapshot)> readBack);
    // A search of the history after everything submitted before it; `found` gets the rows
    // (nothing when the search failed) and the serial of the last edit written before it,
    // on this object's thread.
    void submitSearch(ClipboardDB& database, QString query, std::int64_t limit,
                      std::function<void(std::optional<QList<ClipboardItem>>, std::uint64_t)> found);
    // Destroys `holder`, with what it holds, on the recorder's thread after everything
    // submitted before it.
    void release(std::function<void()> holder);
    // Drops the copies not yet being recorded and waits for the rest: every edit asked for
    // is written (the program's end).
    void finish();
    // Waits until everything submitted is done (tests and benchmarks).
    void waitForDone();
    // Whether everything submitted is done and its answer has run on this object's thread.
    bool isAnswered() const { return unanswered_ == 0; }

    // One recording on the calling thread: whether the copy was kept (a failure is logged),
    // or nothing when there was nothing to keep (an image that is no picture or too large to
    // keep, and has no caption).
    static std::optional<Outcome> record(const Job& job, ClipboardDB& database);

private:
    // Runs `job` on the recorder's thread after everything submitted before it; what it
    // gives back runs on this object's thread (unless the object is gone by then).
    void run(std::function<std::function<void()>()> job);

    QThreadPool pool_;
    int unanswered_ = 0;
    std::atomic<bool> finishing_{false};
    // The serial of the last edit written; the recorder's thread only.
    std::uint64_t writtenSerial_ = 0;
};

} // namespace qm
