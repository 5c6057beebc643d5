#pragma once

// Desktop tools run from an end-to-end test whose own windows must keep answering the X
// server meanwhile (xclip reads our clipboard, xdotool may remap keys for the text it
// types), so the test's event loop runs while they do.

#include "support/WaitUntil.hpp"

#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>

namespace qm::e2e {

// Runs the event loop until `done` holds; false on time-out.
inline bool waitWithEvents(const std::function<bool()>& done, int milliseconds = test::patienceMs)
{
    return test::waitUntil(done, milliseconds);
}

// With QM_SCREENSHOT_DIR set, the whole screen as `name` there, for a look by eye; false
// when `import` failed. Every window is painted first: while `import` reads the screen
// this process waits.
inline bool saveScreen(const QString& name)
{
    const QString dir = qEnvironmentVariable("QM_SCREENSHOT_DIR");
    if (dir.isEmpty())
        return true;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible())
            window->repaint();
    }
    QCoreApplication::processEvents();
    QDir().mkpath(dir);
    return QProcess::execute(QStringLiteral("import"),
                             {QStringLiteral("-window"), QStringLiteral("root"), QDir(dir).filePath(name)})
        == 0;
}

// Runs a tool to its end and gives its output.
inline QString runTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted(5000))
        return QStringLiteral("<did not start>");
    waitWithEvents([&] { return process.state() == QProcess::NotRunning; }, 10000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// A file's whole contents; empty when it cannot be read.
inline QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The pid of this desktop's process named `name` (tint2, openbox): the one with that name
// and this test's display in its environment.
inline std::optional<qint64> desktopProcess(const QByteArray& name)
{
    const QByteArray display = "DISPLAY=" + qgetenv("DISPLAY");
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (number && readFile(QStringLiteral("/proc/%1/comm").arg(pid)).trimmed() == name
            && readFile(QStringLiteral("/proc/%1/environ").arg(pid)).split('\0').contains(display))
            return pid;
    }
    return std::nullopt;
}

} // namespace qm::e2e
