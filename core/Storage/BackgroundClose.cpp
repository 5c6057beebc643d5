#include "core/Storage/BackgroundClose.hpp"

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace qm {

namespace {

struct Closer {
    std::mutex mutex;
    std::condition_variable idle;
    std::vector<FileDescriptor> waiting;
    bool running = false;
    std::thread worker;

    ~Closer()
    {
        std::unique_lock lock(mutex);
        idle.wait(lock, [this] { return !running; });
        lock.unlock();
        if (worker.joinable())
            worker.join();
    }
};

Closer& closer()
{
    static Closer instance;
    return instance;
}

void closeWaiting(Closer& c)
{
    std::unique_lock lock(c.mutex);
    while (!c.waiting.empty()) {
        std::vector<FileDescriptor> batch = std::move(c.waiting);
        c.waiting.clear();
        lock.unlock();
        batch.clear();
        lock.lock();
    }
    c.running = false;
    c.idle.notify_all();
}

} // namespace

void BackgroundClose::close(FileDescriptor fd)
{
    if (!fd.isValid())
        return;
    Closer& c = closer();
    std::lock_guard lock(c.mutex);
    c.waiting.push_back(std::move(fd));
    if (c.running)
        return;
    // The last thread has finished its work (or is about to return): it is reaped first.
    if (c.worker.joinable())
        c.worker.join();
    c.running = true;
    c.worker = std::thread([&c] { closeWaiting(c); });
}

void BackgroundClose::waitForDone()
{
    Closer& c = closer();
    std::unique_lock lock(c.mutex);
    c.idle.wait(lock, [&] { return !c.running; });
    // Reaped too: a process forked now must not find a thread of ours it does not have (a
    // thread of its own may be given the stack of that one, and joining it would be joining
    // itself).
    if (c.worker.joinable())
        c.worker.join();
}

} // namespace qm
