#pragma once

// Desktop tools run from an end-to-end test whose own windows must keep answering the X
// server meanwhile (xclip reads our clipboard, xdotool may remap keys for the text it
// types), so the test's event loop runs while they do.

#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

namespace qm::e2e {

// Runs the event loop until `done` holds; false on time-out.
inline bool waitWithEvents(const std::function<bool()>& done, int milliseconds = 8000)
{
    QDeadlineTimer deadline(milliseconds);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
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

} // namespace qm::e2e
