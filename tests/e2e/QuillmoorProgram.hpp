#pragma once

// The real program, started by end-to-end tests on fresh XDG folders that outlive one run
// (so a second run sees them), and its windows as another X client sees them.

#include "e2e/X11TestClient.hpp"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

#include <X11/Xutil.h>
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

inline bool waitFor(const std::function<bool()>& done, int timeoutMs = 8000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QTest::qWait(25);
    }
    return true;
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

// The program, started on fresh XDG folders that outlive one run so a second run sees them.
class Program {
public:
    // `adjust` may change the environment the program gets.
    Program(const QString& home, const std::function<void(QProcessEnvironment&)>& adjust = {}) : home_(home)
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
        QFile::setPermissions(home + "/runtime",
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        if (adjust)
            adjust(env);
        process_.setProcessEnvironment(env);
        process_.setProgram(programPath());
        process_.setProcessChannelMode(QProcess::ForwardedChannels);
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

    // Our windows anywhere in the tree (mapped or not), by _NET_WM_PID.
    std::vector<Window> windows(const OtherClient& x) const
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
                if (!pids.empty() && static_cast<qint64>(pids.front()) == pid())
                    found.push_back(children[i]);
                walk(children[i]);
            }
            if (children)
                XFree(children);
        };
        walk(x.root());
        return found;
    }

    // A viewable window of ours with this size.
    std::optional<Window> viewableOfSize(const OtherClient& x, QSize size) const
    {
        for (Window w : windows(x))
            if (x.isViewable(w) && x.rootGeometry(w).size() == size)
                return w;
        return std::nullopt;
    }

    // Our windows embedded in the tray host (one of their ancestors belongs to tint2),
    // left to right: the shell's own icon comes first, made before any module's.
    std::vector<Window> trayIcons(const OtherClient& x) const
    {
        std::vector<Window> found;
        for (Window w : windows(x)) {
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

    // The shell's own tray icon.
    std::optional<Window> trayIcon(const OtherClient& x) const
    {
        const std::vector<Window> icons = trayIcons(x);
        return icons.empty() ? std::nullopt : std::optional(icons.front());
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

    int terminate()
    {
        ::kill(static_cast<pid_t>(pid()), SIGTERM);
        if (!process_.waitForFinished(10000))
            return -1;
        return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -2;
    }

private:
    QString home_;
    QProcess process_;
};

} // namespace qm::e2e
