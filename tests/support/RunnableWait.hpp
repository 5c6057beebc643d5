#pragma once

#include <QFile>
#include <QtGlobal>

namespace qm::test {

// How long the calling thread has stood ready to run while the processors ran others, in
// milliseconds since it started (the kernel's scheduler statistics). On a loaded machine
// this is the time that says nothing about what the thread itself was doing; 0 where the
// kernel does not tell.
inline double runnableWaitMs()
{
    QFile stats(QStringLiteral("/proc/thread-self/schedstat"));
    if (!stats.open(QIODevice::ReadOnly))
        return 0;
    // "<on the processor> <waiting for one> <time slices>", in nanoseconds.
    const QList<QByteArray> fields = stats.readAll().split(' ');
    return fields.size() >= 2 ? fields[1].toDouble() / 1e6 : 0;
}

} // namespace qm::test
