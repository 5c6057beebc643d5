#pragma once

#include "app/Modules/Clipboard/ClipboardCapture.hpp"
#include "app/Modules/Clipboard/ClipboardImageBlob.hpp"
#include "core/Storage/ClipboardDBResult.hpp"
#include "core/Storage/ClipboardItem.hpp"

#include <QDateTime>
#include <QObject>
#include <QThreadPool>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>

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

    // The history as read after a recording, for ClipboardStore::applySnapshot.
    struct Recorded {
        QList<ClipboardItem> snapshot;
        bool complete = true;
        std::uint64_t serial = 0;
        // Why the row could not be written (a full disk, say); none when it was.
        std::optional<ClipboardDBError> failure;
    };

    // `recorded` runs on this object's thread once a row was written or tried (also when
    // the database refused it); not when there was nothing to write. `database` and
    // `store` outlive the recorder.
    void submit(Job job, ClipboardDB& database, ClipboardStore& store, std::function<void(Recorded)> recorded);
    // Waits for every job (tests and benchmarks).
    void waitForDone();

    // One job on the calling thread, the store's history lock held by the caller: whether
    // the row was written (a failure is logged), or nothing when there was nothing to write
    // (an image that cannot be stored and has no caption).
    static std::optional<ClipboardDBResult<void>> record(const Job& job, ClipboardDB& database);

private:
    QThreadPool pool_;
};

} // namespace qm
