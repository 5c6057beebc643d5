#pragma once

// CPU time another process has spent, as the kernel counts it: what the process itself
// did, however busy the machine is (the time on the clock also counts the turns other
// programs took). A test that checks a program answers at once checks the time its UI
// thread spent answering, and waits for the answer as long as the machine needs.

#include "e2e/DesktopTools.hpp"

#include <QByteArray>
#include <QList>
#include <QString>

#include <sys/resource.h>
#include <unistd.h>

namespace qm::e2e {

// User and system time from a /proc stat file ("pid (comm) state ...": the name may hold
// spaces, so counted from its closing bracket), in milliseconds; -1 when it cannot be read.
inline double cpuMsOfStat(const QString& statPath)
{
    const QByteArray stat = readFile(statPath);
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    if (fields.size() <= 12)
        return -1;
    const double ticks = static_cast<double>(fields[11].toLongLong() + fields[12].toLongLong());
    return ticks * 1000.0 / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// Every thread of the process.
inline double processCpuMs(qint64 pid) { return cpuMsOfStat(QStringLiteral("/proc/%1/stat").arg(pid)); }

// The process's first thread, where a Qt program runs its UI.
inline double uiThreadCpuMs(qint64 pid) { return cpuMsOfStat(QStringLiteral("/proc/%1/task/%1/stat").arg(pid)); }

// What the children this process has waited for spent over their lives: before and after
// the end of one, the time it spent ending.
inline double reapedChildrenCpuMs()
{
    rusage usage{};
    ::getrusage(RUSAGE_CHILDREN, &usage);
    const auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + t.tv_usec / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

} // namespace qm::e2e
