#pragma once

#include "support/Patience.hpp"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QTimer>
#include <functional>

namespace qm::test {

// Runs queued events until `done` holds or the time is up. Between events the thread
// sleeps, woken every few milliseconds to look again at what no event announces (a file,
// another thread's state): a wait takes no processor time from the work it waits for.
inline bool waitUntil(const std::function<bool()>& done, int milliseconds = patienceMs)
{
    QDeadlineTimer deadline(milliseconds);
    QTimer tick;
    tick.start(5);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        // Outside an event loop deleteLater() waits for this.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

} // namespace qm::test
