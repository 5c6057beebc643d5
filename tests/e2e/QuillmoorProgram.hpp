#pragma once

// The real program, started by end-to-end tests on fresh XDG folders that outlive one run
// (so a second run sees them), and its windows as another X client sees them.

#include "e2e/DesktopTools.hpp"
#include "e2e/ProcessCpuTime.hpp"
#include "e2e/WaitFor.hpp"
#include "e2e/X11TestClient.hpp"
#include "support/Patience.hpp"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

#include "Xlib.hpp"
#include <X11/extensions/XTest.h>
#include <algorithm>
#include <csignal>
#include <functional>
#include <optional>
#include <vector>

namespace qm::e2e {

inline QString programPath()
{
    const QString given = qEnvironmentVariable("QM_PROGRAM");
    if (!given.isEmpty())
        return given;
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../main/quillmoor"));
}

// Asks a window to close as its close button would (WM_DELETE_WINDOW).
inline void requestClose(const OtherClient& x, Window window)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = x.atom("WM_PROTOCOLS");
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(x.atom("WM_DELETE_WINDOW"));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(x.display(), window, False, NoEventMask, &event);
    XFlush(x.display());
}

// Asks the window to close until it has gone: a request that reaches a window before
// the program is ready for it is dropped, and a loaded machine makes that likely.
inline bool closeWindow(const OtherClient& x, Window window)
{
    if (!waitFor([&] { return x.isViewable(window); }))
        return false;
    QElapsedTimer sinceRequest;
    return waitFor([&] {
        if (!x.isViewable(window))
            return true;
        if (!sinceRequest.isValid() || sinceRequest.elapsed() > 1000) {
            requestClose(x, window);
            sinceRequest.start();
        }
        return false;
    });
}

inline QString windowClass(Display* display, Window window)
{
    XClassHint hint{};
    if (!XGetClassHint(display, window, &hint))
        return {};
    const QString result = QString::fromLocal8Bit(hint.res_class ? hint.res_class : "");
    if (hint.res_name)
        XFree(hint.res_name);
    if (hint.res_class)
        XFree(hint.res_class);
    return result;
}

// A process's windows anywhere in the tree (mapped or not), by _NET_WM_PID.
inline std::vector<Window> windowsOf(const OtherClient& x, qint64 pid)
{
    std::vector<Window> found;
    std::function<void(Window)> walk = [&](Window parent) {
        Window root = 0, up = 0;
        Window* children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(x.display(), parent, &root, &up, &children, &count))
            return;
        for (unsigned i = 0; i < count; ++i) {
            const auto pids = x.windowList(children[i], "_NET_WM_PID");
            if (!pids.empty() && static_cast<qint64>(pids.front()) == pid)
                found.push_back(children[i]);
            walk(children[i]);
        }
        if (children)
            XFree(children);
    };
    walk(x.root());
    return found;
}

// A process's viewable windows embedded in the tray host (one of their ancestors belongs
// to tint2), left to right.
inline std::vector<Window> trayIconsOf(const OtherClient& x, qint64 pid)
{
    std::vector<Window> found;
    for (Window w : windowsOf(x, pid)) {
        if (!x.isViewable(w))
            continue;
        Window current = w;
        for (;;) {
            Window root = 0, parent = 0;
            Window* children = nullptr;
            unsigned count = 0;
            if (!XQueryTree(x.display(), current, &root, &parent, &children, &count))
                break;
            if (children)
                XFree(children);
            if (parent == root || parent == 0)
                break;
            current = parent;
            if (windowClass(x.display(), current).contains(QStringLiteral("tint2"), Qt::CaseInsensitive)) {
                found.push_back(w);
                break;
            }
        }
    }
    std::sort(found.begin(), found.end(),
              [&x](Window a, Window b) { return x.rootGeometry(a).x() < x.rootGeometry(b).x(); });
    return found;
}

// The process's children, from their /proc/<pid>/stat.
inline QList<qint64> childrenOf(qint64 parent)
{
    QList<qint64> found;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number)
            continue;
        const QByteArray stat = readFile(QStringLiteral("/proc/%1/stat").arg(pid));
        // "pid (comm) state ppid ...": the name may hold spaces, so from its closing bracket.
        const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields[0] != "Z" && fields[1].toLongLong() == parent)
            found << pid;
    }
    return found;
}

inline bool isAlive(qint64 pid)
{
    const QByteArray stat = readFile(QStringLiteral("/proc/%1/stat").arg(pid));
    return !stat.isEmpty() && stat.mid(stat.lastIndexOf(')') + 2, 1) != "Z";
}

// The child that holds the program's icon: the launcher forked it, so it keeps its name.
inline std::optional<qint64> holderOf(qint64 program)
{
    for (qint64 child : childrenOf(program))
        if (readFile(QStringLiteral("/proc/%1/comm").arg(child)).trimmed() == "quillmoor")
            return child;
    return std::nullopt;
}

inline const QSize controlCentreSize{356, 480};

// The environment of a program of ours on fresh XDG folders under `home` (made here).
inline QProcessEnvironment programEnvironment(const QString& home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home + "/home");
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + "/data");
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + "/config");
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home + "/cache");
    env.insert(QStringLiteral("TMPDIR"), home + "/tmp");
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + "/runtime");
    for (const char* dir : {"home", "data", "config", "cache", "tmp", "runtime"})
        QDir().mkpath(home + "/" + dir);
    QFile::setPermissions(home + "/runtime", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return env;
}


// The program, started on fresh XDG folders that outlive one run so a second run sees them.
class Program {
public:
    struct Options {
        QStringList environment;    // "NAME=value" added to the test's own
        bool captureErrors = false; // standard error kept for errors() instead of shown
        std::function<void(QProcessEnvironment&)> adjust; // may change the environment last
    };

    Program(const QString& home) : Program(home, Options{}) { }
    Program(const QString& home, const Options& options) : home_(home)
    {
        QProcessEnvironment env = programEnvironment(home);
        for (const QString& entry : options.environment)
            env.insert(entry.section(u'=', 0, 0), entry.section(u'=', 1));
        if (options.adjust)
            options.adjust(env);
        process_.setProcessEnvironment(env);
        process_.setProgram(programPath());
        process_.setProcessChannelMode(options.captureErrors ? QProcess::ForwardedOutputChannel
                                                             : QProcess::ForwardedChannels);
        process_.start();
        process_.waitForStarted(5000);
    }
    ~Program()
    {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(3000);
        }
    }
    qint64 pid() const { return process_.processId(); }
    QProcess& process() { return process_; }
    // What the program wrote to standard error so far (with Options::captureErrors).
    QString errors()
    {
        errors_ += QString::fromLocal8Bit(process_.readAllStandardError());
        return errors_;
    }

    // Our windows anywhere in the tree (mapped or not), by _NET_WM_PID.
    std::vector<Window> windows(const OtherClient& x) const { return windowsOf(x, pid()); }

    // A viewable window of ours with this size.
    std::optional<Window> viewableOfSize(const OtherClient& x, QSize size) const
    {
        for (Window w : windows(x))
            if (x.isViewable(w) && x.rootGeometry(w).size() == size)
                return w;
        return std::nullopt;
    }

    // Our windows embedded in the tray host, left to right: the shell's own icon comes
    // first, made before any module's.
    std::vector<Window> trayIcons(const OtherClient& x) const { return trayIconsOf(x, pid()); }

    // The shell's own tray icon.
    std::optional<Window> trayIcon(const OtherClient& x) const
    {
        const std::vector<Window> icons = trayIcons(x);
        return icons.empty() ? std::nullopt : std::optional(icons.front());
    }

    // Where `icon` is once our icons in the tray stop moving: the modules' icons dock beside
    // the program's own while it starts, and the tray moves the others for each. Empty when
    // they never settle.
    QRect settledGeometry(const OtherClient& x, Window icon) const
    {
        QRect last;
        std::size_t count = 0;
        QElapsedTimer still;
        const bool settled = waitFor([&] {
            const QRect now = x.rootGeometry(icon);
            const std::size_t icons = trayIcons(x).size();
            if (now != last || icons != count || !still.isValid()) {
                last = now;
                count = icons;
                still.start();
            }
            return still.elapsed() >= 500;
        });
        return settled ? last : QRect();
    }

    // Our viewable window near the top of the screen that is neither a tray icon nor one
    // of the panels: the toast.
    std::optional<Window> toast(const OtherClient& x) const
    {
        const std::vector<Window> icons = trayIcons(x);
        for (Window w : windows(x)) {
            const QRect at = x.rootGeometry(w);
            if (x.isViewable(w) && at.top() < 120 && at.height() < 120 && at.width() >= 100
                && std::find(icons.begin(), icons.end(), w) == icons.end())
                return w;
        }
        return std::nullopt;
    }

    std::optional<Window> windowNamed(const OtherClient& x, const QString& title) const
    {
        for (Window w : windows(x)) {
            char* name = nullptr;
            XTextProperty text{};
            QString got;
            if (XGetWMName(x.display(), w, &text) && text.value) {
                got = QString::fromUtf8(reinterpret_cast<const char*>(text.value));
                XFree(text.value);
            }
            (void)name;
            if (got == title && x.isViewable(w))
                return w;
        }
        return std::nullopt;
    }

    // Opens the control centre from the tray icon and puts the pointer on its Quit button
    // (the power symbol at the right of its footer); false when it did not open.
    bool pointerOnQuitInOpenedPopover(const OtherClient& x) const
    {
        const std::optional<Window> icon = trayIcon(x);
        if (!icon)
            return false;
        const QPoint centre = settledGeometry(x, *icon).center();
        xdotool({"mousemove", QString::number(centre.x()), QString::number(centre.y())});
        xdotool({"click", "1"});
        std::optional<Window> popover;
        if (!waitFor([&] { return (popover = viewableOfSize(x, controlCentreSize)).has_value(); }))
            return false;
        const QRect at = x.rootGeometry(*popover);
        const QPoint button(at.right() - 35, at.bottom() - 28);
        return xdotool({"mousemove", QString::number(button.x()), QString::number(button.y())});
    }

    // Ends the program by `signal`, or with `quit` by a click on Quit in the control
    // centre. Timed from the sending of the signal or the release of the button (a button
    // acts on its release), sent from here so that no tool's start is timed with it; the
    // milliseconds until the process was gone, -1 when it did not go.
    static constexpr int quit = 0;
    qint64 endAndTime(const OtherClient& x, int signal)
    {
        QElapsedTimer clock;
        if (signal == quit) {
            if (!pointerOnQuitInOpenedPopover(x))
                return -1;
            XTestFakeButtonEvent(x.display(), 1, True, CurrentTime);
            XSync(x.display(), False);
            clock.start();
            XTestFakeButtonEvent(x.display(), 1, False, CurrentTime);
            XFlush(x.display());
        } else {
            clock.start();
            ::kill(static_cast<pid_t>(pid()), signal);
        }
        return process_.waitForFinished(test::patienceMs) ? clock.elapsed() : -1;
    }

    int terminate()
    {
        ::kill(static_cast<pid_t>(pid()), SIGTERM);
        if (!process_.waitForFinished(test::patienceMs))
            return -1;
        return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -2;
    }

private:
    QString home_;
    QProcess process_;
    QString errors_;
};

} // namespace qm::e2e
