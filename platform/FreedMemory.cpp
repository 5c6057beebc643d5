/*
 * Gives freed heap memory back to the system under glibc, by a fixed threshold for large blocks
 * and by trims, made at once or put off and merged into one.
 */
#include "platform/FreedMemory.hpp"

#include <QCoreApplication>
#include <QTimer>
#include <atomic>

#include <malloc.h>

namespace qm::FreedMemory {

namespace {

constexpr int returnDelayMs = 1000;
constexpr int largeBlockBytes = 1024 * 1024;
std::atomic<bool> returnPending{false};

} // namespace

void handBackLargeBlocksWhenFreed()
{
#ifdef __GLIBC__
    // A fixed threshold also fixes the one above which the heap's top is given back.
    mallopt(M_MMAP_THRESHOLD, largeBlockBytes);
#endif
}

void returnNow()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

void returnSoon()
{
    QCoreApplication* application = QCoreApplication::instance();
    if (!application) {
        returnNow();
        return;
    }
    if (returnPending.exchange(true))
        return;
    // The timer needs an event loop, which a calling worker thread may lack, so it is created on
    // the application's thread.
    QMetaObject::invokeMethod(
        application,
        [application] {
            QTimer::singleShot(returnDelayMs, application, [] {
                // Cleared before the trim, so that a call made while it runs schedules another
                // one.
                returnPending = false;
                returnNow();
            });
        },
        Qt::QueuedConnection);
}

} // namespace qm::FreedMemory
