// A preload for start-up tests that makes one rare interleaving certain: a thread started
// before the Qt application object exists runs ahead of its starter until its first SQLite
// open, and waits there, still alive, until the starter has started another thread (Qt
// does while it builds the application object), at most 2 s each. A start-up that lets a
// worker make Qt objects before the application object then hands Qt's main thread to
// that worker every time instead of once in many starts; one that starts its workers
// after the application object is not held at all.

#include <dlfcn.h>
#include <pthread.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
using Open = int (*)(const char*, void**, int, const char*);

constexpr auto heldAtMost = std::chrono::seconds(2);

std::atomic<bool> workerAtOpen{false};
std::atomic<int> threadsStarted{0};

// Whether Qt's application object exists yet (nothing of Qt loaded counts as not yet).
bool applicationExists()
{
    static void* const* self = static_cast<void* const*>(dlsym(RTLD_DEFAULT, "_ZN16QCoreApplication4selfE"));
    return self && *self;
}

template <class Done> void waitUntil(Done done)
{
    const auto deadline = std::chrono::steady_clock::now() + heldAtMost;
    while (!done() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

} // namespace

extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*routine)(void*),
                              void* argument)
{
    static const auto create = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "pthread_create"));
    const bool early = !applicationExists();
    const int result = create(thread, attributes, routine, argument);
    ++threadsStarted;
    if (result == 0 && early)
        waitUntil([] { return workerAtOpen.load(); });
    return result;
}

extern "C" int sqlite3_open_v2(const char* name, void** database, int flags, const char* vfs)
{
    static const auto open = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "sqlite3_open_v2"));
    if (!applicationExists() && !workerAtOpen.exchange(true)) {
        const int started = threadsStarted.load();
        waitUntil([started] { return threadsStarted.load() > started; });
    }
    return open(name, database, flags, vfs);
}
