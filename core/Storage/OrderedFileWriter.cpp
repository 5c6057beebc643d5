#include "core/Storage/OrderedFileWriter.hpp"

#include <algorithm>

#include <pthread.h>

namespace qm {

using namespace std::chrono_literals;

OrderedFileWriter::OrderedFileWriter(std::chrono::milliseconds retryWait) : retryWait_(retryWait) { }

OrderedFileWriter::~OrderedFileWriter()
{
    flush();
    std::unique_lock lock(mutex_);
    ending_ = true;
    changed_.notify_all();
    lock.unlock();
    if (thread_.joinable())
        thread_.join();
}

void OrderedFileWriter::submit(const QString& file, Write write)
{
    std::lock_guard lock(mutex_);
    const auto same = std::find_if(waiting_.begin(), waiting_.end(), [&](const Waiting& w) { return w.file == file; });
    Waiting next;
    next.file = file;
    next.write = std::move(write);
    next.given = ++given_;
    if (same != waiting_.end())
        *same = std::move(next);
    else
        waiting_.push_back(std::move(next));
    wake();
}

bool OrderedFileWriter::writeNow(const QString& file, const Write& write)
{
    std::unique_lock lock(mutex_);
    const std::uint64_t given = ++given_;
    const auto older = [&](const Waiting& w) { return w.file == file && w.given < given; };
    std::erase_if(waiting_, older);
    changed_.wait(lock, [&] { return !isBusy(file); });
    // A write under way that failed meanwhile waits to be tried again: it is older too.
    std::erase_if(waiting_, older);
    busy_.push_back(file);
    lock.unlock();
    const bool done = write();
    lock.lock();
    busy_.erase(std::find(busy_.begin(), busy_.end(), file));
    changed_.notify_all();
    return done;
}

void OrderedFileWriter::flush()
{
    std::unique_lock lock(mutex_);
    const std::uint64_t flush = ++flushes_;
    const auto now = std::chrono::steady_clock::now();
    for (Waiting& w : waiting_)
        w.due = std::min(w.due, now);
    if (!waiting_.empty())
        wake();
    changed_.wait(lock, [&] { return flushed(flush); });
}

void OrderedFileWriter::dropWaiting()
{
    std::unique_lock lock(mutex_);
    waiting_.clear();
    changed_.notify_all();
    changed_.wait(lock, [&] { return busy_.empty(); });
}

bool OrderedFileWriter::isPending(const QString& file) const
{
    std::lock_guard lock(mutex_);
    return isBusy(file)
        || std::any_of(waiting_.begin(), waiting_.end(), [&](const Waiting& w) { return w.file == file; });
}

bool OrderedFileWriter::isBusy(const QString& file) const
{
    return std::find(busy_.begin(), busy_.end(), file) != busy_.end();
}

bool OrderedFileWriter::flushed(std::uint64_t flush) const
{
    return busy_.empty() && std::all_of(waiting_.begin(), waiting_.end(), [&](const Waiting& w) {
               return w.failed && w.triedInFlush >= flush;
           });
}

void OrderedFileWriter::wake()
{
    changed_.notify_all();
    if (running_)
        return;
    // The last thread has returned, or is about to: it is reaped first.
    if (thread_.joinable())
        thread_.join();
    running_ = true;
    thread_ = std::thread([this] { run(); });
}

std::vector<OrderedFileWriter::Waiting>::iterator OrderedFileWriter::nextDue(std::chrono::steady_clock::time_point now)
{
    return std::find_if(waiting_.begin(), waiting_.end(),
                        [&](const Waiting& w) { return (!w.failed || w.due <= now) && !isBusy(w.file); });
}

void OrderedFileWriter::run()
{
    pthread_setname_np(pthread_self(), "Quillmoor saves");
    std::unique_lock lock(mutex_);
    for (;;) {
        const auto next = nextDue(std::chrono::steady_clock::now());
        if (next == waiting_.end()) {
            // Only failed versions wait, or versions of a file a caller writes now.
            if (waiting_.empty() || ending_)
                break;
            const auto retry = std::min_element(waiting_.begin(), waiting_.end(), [](const Waiting& a, const Waiting& b) {
                return std::pair(!a.failed, a.due) < std::pair(!b.failed, b.due);
            });
            // The deadline is copied: the list may grow, and move its items, while this waits.
            if (const auto due = retry->due; retry->failed)
                changed_.wait_until(lock, due);
            else
                changed_.wait(lock);
            continue;
        }
        Waiting taken = std::move(*next);
        waiting_.erase(next);
        // A flush asked for from now on has seen this try.
        taken.triedInFlush = flushes_;
        busy_.push_back(taken.file);
        lock.unlock();
        const bool done = taken.write();
        lock.lock();
        busy_.erase(std::find(busy_.begin(), busy_.end(), taken.file));
        const bool newer =
            std::any_of(waiting_.begin(), waiting_.end(), [&](const Waiting& w) { return w.file == taken.file; });
        const bool again = !done && !newer;
        if (again) {
            // What was not written waits on: nothing the disk later has room for is lost.
            taken.failed = true;
            // A flush asked for meanwhile has not seen it fail: tried again at once.
            taken.due = std::chrono::steady_clock::now() + (flushes_ > taken.triedInFlush ? 0ms : retryWait_);
            waiting_.push_back(std::move(taken));
        }
        changed_.notify_all();
        if (!again) {
            // What the version held (a long list, maybe its last copy) is freed without the
            // lock: a caller giving the next version does not wait for it.
            lock.unlock();
            taken.write = nullptr;
            lock.lock();
        }
    }
    running_ = false;
    changed_.notify_all();
}

} // namespace qm
