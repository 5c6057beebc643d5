#pragma once

#include <QString>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace qm {

// Writes versions of files beside the threads that make them, so that no caller waits for
// an encoding or a disk. One thread, there only while something waits, writes them one at
// a time: the versions of a file in the order given, never two of one file at once, and
// of those not yet begun only the newest (it holds all an older one held). A version whose
// write fails waits `retryWait` and is tried again, unless a newer one of its file comes
// first; a flush tries it at once.
class OrderedFileWriter {
public:
    // Writes one version; true when it is done with: written, or refused for good (trying
    // again could not help). False: tried again later.
    using Write = std::function<bool()>;

    static constexpr std::chrono::milliseconds defaultRetryWait{5000};

    explicit OrderedFileWriter(std::chrono::milliseconds retryWait = defaultRetryWait);
    OrderedFileWriter(const OrderedFileWriter&) = delete;
    OrderedFileWriter& operator=(const OrderedFileWriter&) = delete;
    // Flushes, then ends the thread.
    ~OrderedFileWriter();

    // `write` is the newest version of `file`: it replaces one still waiting.
    void submit(const QString& file, Write write);
    // Runs `write` on the calling thread once a write of `file` under way has ended; a
    // version of it still waiting is dropped, this one being newer. Gives what `write` gave.
    bool writeNow(const QString& file, const Write& write);
    // Returns once every version given before is written or has failed once more.
    void flush();
    // Drops every version still waiting, failed ones too, and returns once no write is
    // under way: nothing given before lands after.
    void dropWaiting();
    // Whether a version of `file` waits or is being written.
    bool isPending(const QString& file) const;

private:
    struct Waiting {
        QString file;
        Write write;
        // Counts what was given, so that a write on the caller's thread drops what is older.
        std::uint64_t given = 0;
        // Set once its write failed: when to try it again, and the flushes asked for before
        // its last try began.
        bool failed = false;
        std::chrono::steady_clock::time_point due;
        std::uint64_t triedInFlush = 0;
    };

    void run();
    // Starts the thread unless it runs. Under the lock.
    void wake();
    // The first version due now whose file is not being written, or end().
    std::vector<Waiting>::iterator nextDue(std::chrono::steady_clock::time_point now);
    bool isBusy(const QString& file) const;
    bool flushed(std::uint64_t flush) const;

    const std::chrono::milliseconds retryWait_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Waiting> waiting_;
    // The files being written: the thread's, and those of callers of writeNow.
    std::vector<QString> busy_;
    std::uint64_t given_ = 0;
    std::uint64_t flushes_ = 0;
    bool running_ = false;
    bool ending_ = false;
    std::thread thread_;
};

} // namespace qm
