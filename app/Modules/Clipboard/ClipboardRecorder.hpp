#pragma once

#include "app/Modules/Clipboard/ClipboardCapture.hpp"
#include "app/Modules/Clipboard/ClipboardImageBlob.hpp"
#include "core/Storage/ClipboardDBError.hpp"
#include "core/Storage/ClipboardItem.hpp"

#include <QDateTime>
#include <QObject>
#include <QThreadPool>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <variant>

namespace qm {

class ClipboardDB;
class ClipboardStore;

// Writes captured changes into the history beside the UI thread, one after another in the
// order they came: an image is converted, hashed and written first, then the row goes in,
// the history is pruned to its limit and read back for the store. Neither a 4K screenshot
// nor a large history stalls the UI.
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
    // Drops jobs not yet started and waits for the one running: the database must not be
    // written after its owner is gone.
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
        QList<ClipboardItem> snapshot;
        bool complete = true;
        std::uint64_t serial = 0;
        // Why the copy was not kept; none when it was.
        std::optional<Failure> failure;
        std::optional<QString> mendedImage;
    };

    // `recorded` runs on this object's thread once a copy was kept or could not be (the
    // database refused its row, its picture's file could not be written); not when there
    // was nothing to keep. `database` and `store` outlive the recorder.
    void submit(Job job, ClipboardDB& database, ClipboardStore& store, std::function<void(Recorded)> recorded);
    // Waits for every job (tests and benchmarks).
    void waitForDone();

    // One job on the calling thread, the store's history lock held by the caller: whether
    // the copy was kept (a failure is logged), or nothing when there was nothing to keep
    // (an image that is no picture or too large to keep, and has no caption).
    static std::optional<Outcome> record(const Job& job, ClipboardDB& database);

private:
    QThreadPool pool_;
};

} // namespace qm
