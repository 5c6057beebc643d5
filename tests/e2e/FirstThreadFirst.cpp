// A preload for start-up tests: the first thread a process starts runs to its end (at
// most 2 s) before the thread that started it goes on. A start-up that lets a worker
// thread make Qt objects before the application object then goes wrong every time
// instead of once in many starts.

#include <dlfcn.h>
#include <pthread.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);

struct FirstThread {
    void* (*routine)(void*);
    void* argument;
    std::atomic<bool> done{false};
};

std::atomic<bool> firstCall{true};

void* runFirst(void* data)
{
    auto* first = static_cast<FirstThread*>(data);
    void* result = first->routine(first->argument);
    first->done = true; // the starter frees it
    return result;
}

} // namespace

extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*routine)(void*),
                              void* argument)
{
    static const auto create = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "pthread_create"));
    if (!firstCall.exchange(false))
        return create(thread, attributes, routine, argument);
    auto* first = new FirstThread{routine, argument};
    const int result = create(thread, attributes, runFirst, first);
    if (result != 0) {
        delete first;
        return result;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!first->done && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (first->done)
        delete first; // else the thread still reads it: left alone
    return result;
}
