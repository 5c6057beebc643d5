/*
 * Builds a small private desktop in one temporary folder: desktop entries, MIME defaults and a
 * text file, with the XDG variables pointed at them. The entries run the given program in its
 * other roles, and the handler role appends what it is asked to open to a log that handlerLog()
 * reads back. The folder's path appears in each entry's command line, and endFixtureProcesses()
 * uses it to find what was started.
 */
#include "FixtureDesktop.hpp"

#include "core/Engines/DesktopEntry.hpp"

#include <QCoreApplication>
#include <QDirIterator>
#include <QFileInfo>

namespace qm::e2e {

namespace {

// Created on first use and shared by the whole process; the static's destructor removes it at a
// normal exit.
QTemporaryDir& root()
{
    static QTemporaryDir dir;
    return dir;
}

void write(const QString& path, const QByteArray& contents)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(contents);
}

// Two layers of escaping in this order: each word is quoted for the Exec syntax, then the joined
// line is escaped as a desktop file value, which is undone first on reading.
QByteArray exec(const QString& program, const QStringList& arguments)
{
    QStringList words{DesktopEntry::quoteExecArgument(program)};
    for (const QString& argument : arguments)
        words << DesktopEntry::quoteExecArgument(argument);
    return DesktopEntry::escapeValue(words.join(u' ')).toUtf8();
}

void writeApp(const QString& id, const QString& name, const QString& wmClass, const QByteArray& execLine,
              const QByteArray& extra = {})
{
    write(fixtureRoot() + QStringLiteral("/data/applications/") + id + QStringLiteral(".desktop"),
          "[Desktop Entry]\nType=Application\nName=" + name.toUtf8() + "\nStartupWMClass=" + wmClass.toUtf8()
              + "\nExec=" + execLine + "\n" + extra);
}

} // namespace

QString fixtureRoot() { return root().path(); }

// Has to run before anything in the process reads the XDG folders, as the variables are only set
// at the end.
void prepareFixtures(const QString& program)
{
    const QString base = fixtureRoot();
    const QString log = base + QStringLiteral("/handler.log");
    // The launcher replaces %U with the addresses to open, so they arrive as arguments after the
    // log path. It stays outside exec() because quoting would make it plain text.
    write(base + QStringLiteral("/data/applications/org.quillmoor.TestHandler.desktop"),
          "[Desktop Entry]\nType=Application\nName=Test Handler\nNoDisplay=true\n"
          "MimeType=x-scheme-handler/https;text/plain;\nExec="
              + exec(program, {QStringLiteral("--log-arguments"), log}) + " %U\n");
    write(base + QStringLiteral("/config/mimeapps.list"),
          "[Default Applications]\n"
          "x-scheme-handler/https=org.quillmoor.TestHandler.desktop\n"
          "text/plain=org.quillmoor.TestHandler.desktop\n");
    // The trailing base argument is not needed to map the window; it puts the fixture folder into
    // the command line for endFixtureProcesses().
    writeApp(QStringLiteral("org.quillmoor.FixtureA"), QStringLiteral("Fixture A"), QStringLiteral("QmFixtureA"),
             exec(program,
                  {QStringLiteral("--test-window"), QStringLiteral("QmFixtureA"), QStringLiteral("400x300"), base}));
    writeApp(QStringLiteral("org.quillmoor.FixtureLate"), QStringLiteral("Fixture Late"),
             QStringLiteral("QmFixtureLate"),
             exec(program,
                  {QStringLiteral("--test-window-after"), QStringLiteral("1000"), QStringLiteral("QmFixtureLate"),
                   QStringLiteral("400x300"), base}));
    writeApp(QStringLiteral("org.quillmoor.FixtureNever"), QStringLiteral("Fixture Never"),
             QStringLiteral("QmFixtureNever"), exec(program, {QStringLiteral("--no-window"), base}));
    write(base + QStringLiteral("/files/notes.txt"), "notes\n");

    qputenv("XDG_DATA_HOME", QFile::encodeName(base + QStringLiteral("/data")));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(base + QStringLiteral("/config")));
    // The system's MIME database tells a text file from others.
    qputenv("XDG_DATA_DIRS", "/usr/share");
}

QStringList handlerLog()
{
    QFile file(fixtureRoot() + QStringLiteral("/handler.log"));
    // No log exists until the handler has run once, which reads as an empty list.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

void endFixtureProcesses()
{
    // Arguments in /proc cmdline are separated by NUL bytes, so the folder is searched for as
    // bytes inside the whole content.
    const QByteArray marker = QFile::encodeName(fixtureRoot());
    const qint64 own = QCoreApplication::applicationPid();
    QDirIterator it(QStringLiteral("/proc"), QDir::Dirs | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        const QString dir = it.next();
        bool numeric = false;
        const qint64 pid = QFileInfo(dir).fileName().toLongLong(&numeric);
        // Entries of /proc that are not numbers are no processes, and the test itself must not be
        // signalled.
        if (!numeric || pid == own)
            continue;
        QFile cmdline(dir + QStringLiteral("/cmdline"));
        // A process may end between listing and opening; the open then fails and it is passed
        // over.
        if (cmdline.open(QIODevice::ReadOnly) && cmdline.readAll().contains(marker))
            ::kill(static_cast<pid_t>(pid), SIGTERM);
    }
}

} // namespace qm::e2e
