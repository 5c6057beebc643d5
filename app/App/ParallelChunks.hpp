#pragma once

#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>

// Work cut into chunks, done on the calling thread and on as many threads of Qt's pool as
// have room at once. It never waits for a thread to come free, so it may be called from a
// thread of that pool itself.
namespace qm::ParallelChunks {

// Calls run(chunk, context) for each chunk from 0 to count - 1, each thread with a copy of
// `context` of its own (what may be used by one thread at a time); returns once all ran.
template <typename Run, typename Context>
void run(qsizetype count, const Run& run, const Context& context)
{
    std::atomic<qsizetype> next = 0;
    const auto pull = [&] {
        const Context own = context;
        for (qsizetype chunk = next++; chunk < count; chunk = next++)
            run(chunk, own);
    };
    std::mutex lock;
    std::condition_variable finished;
    int helping = 0;
    const qsizetype helpers = std::min<qsizetype>(count - 1, QThread::idealThreadCount() - 1);
    for (qsizetype i = 0; i < helpers; ++i) {
        {
            const std::lock_guard held(lock);
            ++helping;
        }
        const bool started = QThreadPool::globalInstance()->tryStart([&] {
            pull();
            // Told while held: the caller cannot return (and take these with it) before.
            const std::lock_guard held(lock);
            --helping;
            finished.notify_one();
        });
        if (!started) {
            const std::lock_guard held(lock);
            --helping;
            break;
        }
    }
    pull();
    std::unique_lock held(lock);
    finished.wait(held, [&helping] { return helping == 0; });
}

} // namespace qm::ParallelChunks
