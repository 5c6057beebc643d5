#pragma once

// The real program (build/main/quillmoor, or $QM_PROGRAM) as a bench drives it on the test
// desktop: started on fresh folders of its own, and what /proc tells of it (memory, CPU,
// whether it has gone idle).

#include "bench/DesktopBench.hpp"
#include "tests/support/TempDataHome.hpp"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QString>
#include <chrono>
#include <cstring>

namespace qm::bench {

inline QString programPath()
{
    return qEnvironmentVariable("QM_PROGRAM",
                                QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../main/quillmoor")));
}

// A figure of /proc/<pid>/status ("VmRSS:"), in kB; -1 when unknown.
inline qint64 statusKb(qint64 pid, const char* field)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(static_cast<qsizetype>(std::strlen(field))).trimmed().split(' ').first().toLongLong();
    return -1;
}

// The CPU time the process has used, in clock ticks.
inline long cpuTicks(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = stat.readAll();
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 12 ? fields[11].toLong() + fields[12].toLong() : -1;
}

// The CPU time every thread of the process has used, in milliseconds, to the nanosecond
// the scheduler counts (clock ticks are 10 ms).
inline double cpuMs(qint64 pid)
{
    double total = 0;
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile schedstat(tasks.filePath(task + QStringLiteral("/schedstat")));
        if (schedstat.open(QIODevice::ReadOnly))
            total += schedstat.readAll().split(' ').value(0).toDouble() / 1e6;
    }
    return total;
}

// The program has used no CPU for 1.5 s: whatever it gives back a moment after its work
// has gone back.
inline bool idle(qint64 pid)
{
    using Clock = std::chrono::steady_clock;
    long last = -1;
    auto since = Clock::now();
    return runEventsUntil(
        [&] {
            const long now = cpuTicks(pid);
            if (now != last) {
                last = now;
                since = Clock::now();
            }
            return Clock::now() - since >= std::chrono::milliseconds(1500);
        },
        60000);
}

// The program started on folders of its own, removed with the object; ended by the object
// if it still runs. With `welcomed`, its welcome window was seen at an earlier start.
struct ProgramProcess {
    test::TempDataHome home;
    ChildProcess running;

    explicit ProgramProcess(bool welcomed)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* part : {"home", "data", "config", "cache", "tmp", "runtime"})
            QDir().mkpath(home.path(QString::fromLatin1(part)));
        QFile::setPermissions(home.path(QStringLiteral("runtime")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        if (welcomed) {
            QDir().mkpath(home.path(QStringLiteral("config/Quillmoor")));
            QFile settings(home.path(QStringLiteral("config/Quillmoor/Quillmoor.conf")));
            if (settings.open(QIODevice::WriteOnly))
                settings.write("[General]\ncom.quillmoor.onboarding.completed.v1=true\n");
        }
        environment.insert(QStringLiteral("HOME"), home.path(QStringLiteral("home")));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home.path(QStringLiteral("data")));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), home.path(QStringLiteral("cache")));
        environment.insert(QStringLiteral("TMPDIR"), home.path(QStringLiteral("tmp")));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path(QStringLiteral("runtime")));
        running.process.setProcessEnvironment(environment);
        running.process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        running.process.start(programPath(), {});
        running.process.waitForStarted(5000);
    }

    qint64 pid() const { return running.process.processId(); }
    bool isRunning() const { return running.process.state() != QProcess::NotRunning; }
};

} // namespace qm::bench
