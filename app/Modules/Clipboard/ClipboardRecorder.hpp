#pragma once

#include "app/Modules/Clipboard/ClipboardCapture.hpp"

#include <QDateTime>
#include <QObject>
#include <QThreadPool>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>

namespace qm {

class ClipboardDB;

// Writes captured changes into the history beside the UI thread, one after another in the
// order they came: an image is converted, hashed and written first, then the row goes in
// and the history is pruned to its limit. A 4K screenshot never stalls the UI.
class ClipboardRecorder final : public QObject {
    Q_OBJECT
public:
    struct Job {
        CapturedContent content;
        std::optional<QString> sourceApplicationID;
        QDateTime createdAt;
        QString blobFolder;
        std::int64_t historyLimit = 500;
    };

    explicit ClipboardRecorder(QObject* parent = nullptr);
    // Drops jobs not yet started and waits for the one running: the database must not be
    // written after its owner is gone.
    ~ClipboardRecorder() override;

    // `recorded` runs on this object's thread once a row was written or tried (also when
    // the database refused it); not when there was nothing to write. `database` and
    // `blobFolderMutex` outlive the recorder.
    void submit(Job job, ClipboardDB& database, std::mutex& blobFolderMutex, std::function<void()> recorded);
    // Waits for every job (tests and benchmarks).
    void waitForDone();

    // One job on the calling thread; false when there was nothing to write (an image that
    // cannot be stored and has no caption).
    static bool record(const Job& job, ClipboardDB& database, std::mutex& blobFolderMutex);

private:
    QThreadPool pool_;
};

} // namespace qm
