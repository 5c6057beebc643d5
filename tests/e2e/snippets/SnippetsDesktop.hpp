#pragma once

// The snippet module as the program runs it, in this process, on the test desktop: a
// coordinator on the real X11 services and fresh data folders, with only the snippet
// module started; text fields of other processes to type into; the clipboard through
// xclip, as another application sees it.

#include "app/App/AppCoordinator.hpp"
#include "app/App/FloatingPanelController.hpp"
#include "app/Modules/Snippets/SnippetsModuleRuntime.hpp"
#include "app/Modules/Snippets/SnippetsStore.hpp"
#include "core/Storage/PortableStorage.hpp"
#include "support/Patience.hpp"
#include "support/ProgramDependencies.hpp"
#include "support/TempDataHome.hpp"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <functional>
#include <memory>

#include "../ClipboardTestClients.hpp"
#include "../E2ESupport.hpp"
#include "../X11TestClient.hpp"

namespace qm::e2e {

// The CLIPBOARD selection as another application reads and writes it.
struct Xclip {
    // The event loop runs meanwhile: when we own the clipboard, we answer xclip.
    static QString read()
    {
        QProcess p;
        p.start(QStringLiteral("xclip"),
                {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-o")});
        waitUntil([&] { return p.state() == QProcess::NotRunning; });
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    // xclip stays in the background serving the text until another client takes over.
    static bool write(const QString& text)
    {
        QProcess p;
        p.start(QStringLiteral("xclip"),
                {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-i")});
        p.write(text.toUtf8());
        p.closeWriteChannel();
        return p.waitForFinished(5000) && p.exitCode() == 0;
    }
};

// A text field in another process, focused, whose text we follow.
class TargetField {
public:
    enum class Kind {
        qtLine,
        qtPlain,
        gtkEntry
    };

    TargetField(const OtherClient& x, Kind kind) : x_(x)
    {
        if (kind == Kind::gtkEntry) {
            process_.start(QStringLiteral("/usr/bin/python3"), {gtkFieldScript()});
        } else {
            process_.start(QCoreApplication::applicationFilePath(),
                           {QStringLiteral("--text-field"),
                            kind == Kind::qtPlain ? QStringLiteral("plain") : QStringLiteral("line")});
        }
        process_.waitForStarted(5000);
        QObject::connect(&process_, &QProcess::readyReadStandardOutput, [this] { readLines(); });
        window_ = findWindow();
        if (window_ != 0) {
            xdotool({"windowactivate", "--sync", QString::number(window_)});
            focused_ = waitUntil([&] { return isFocused(); });
        }
    }
    ~TargetField()
    {
        process_.terminate();
        if (!process_.waitForFinished(3000)) {
            process_.kill();
            process_.waitForFinished(3000);
        }
    }

    bool isReady() const { return window_ != 0 && focused_; }
    pid_t processId() const { return static_cast<pid_t>(process_.processId()); }
    const QString& text() const { return text_; }
    Window window() const { return window_; }
    bool isFocused() const
    {
        Window focus = x_.focusWindow();
        // The focus may sit on a child (GTK) or on the frame's client (Qt).
        while (focus != 0 && focus != window_) {
            Window root = 0;
            Window parent = 0;
            Window* children = nullptr;
            unsigned count = 0;
            if (!XQueryTree(x_.display(), focus, &root, &parent, &children, &count)) {
                return false;
            }
            if (children) {
                XFree(children);
            }
            focus = parent == root ? 0 : parent;
        }
        return focus == window_;
    }
    bool waitForText(const QString& expected, int timeoutMs = test::patienceMs)
    {
        return waitUntil([&] { return text_ == expected; }, timeoutMs);
    }
    // Milliseconds (on `clock`) at which each text arrived.
    const QList<std::pair<qint64, QString>>& history() const { return history_; }
    void setClock(const QElapsedTimer* clock) { clock_ = clock; }

private:
    // Beside this header; the compiler's path to it is relative to the build folder,
    // the parent of the test binary's folder.
    static QString gtkFieldScript()
    {
        QString header = QStringLiteral(__FILE__);
        if (QFileInfo(header).isRelative()) {
            header = QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/..")).filePath(header);
        }
        return QFileInfo(header).dir().filePath(QStringLiteral("gtk_field.py"));
    }

    Window findWindow()
    {
        Window found = 0;
        waitUntil(
            [&] {
                for (Window w : x_.windowList(x_.root(), "_NET_CLIENT_LIST")) {
                    const auto pids = x_.windowList(w, "_NET_WM_PID");
                    if (!pids.empty() && static_cast<qint64>(pids.front()) == process_.processId()
                        && x_.isViewable(w)) {
                        found = w;
                        return true;
                    }
                }
                return false;
            },
            test::patienceMs);
        return found;
    }
    void readLines()
    {
        while (process_.canReadLine()) {
            const QByteArray line = process_.readLine().trimmed();
            if (line.startsWith("TEXT")) {
                text_ = QString::fromUtf8(QByteArray::fromPercentEncoding(line.mid(5)));
                history_.append({clock_ ? clock_->elapsed() : 0, text_});
            }
        }
    }

    const OtherClient& x_;
    QProcess process_;
    Window window_ = 0;
    bool focused_ = false;
    QString text_;
    QList<std::pair<qint64, QString>> history_;
    const QElapsedTimer* clock_ = nullptr;
};

struct SnippetsDesktop {
    test::TempDataHome home;
    QString base = home.path(QStringLiteral("Quillmoor"));
    PortableStorage seed{base};
    std::unique_ptr<AppCoordinator> coordinator;
    std::unique_ptr<KeyboardTap::Subscription> recorder;
    QStringList recorded; // every key press our tap saw, as typed

    // The snippet module started, with `snippets` as its list (the defaults when empty).
    SnippetsModuleRuntime& start(const QList<TextSnippet>& snippets = {})
    {
        if (!snippets.isEmpty()) {
            (void)seed.saveSnippets(snippets);
        }
        coordinator = std::make_unique<AppCoordinator>(test::programDependencies(base));
        KeyboardTap::Handlers handlers;
        handlers.key = [this](const TapKeyEvent& event) {
            if (event.pressed) {
                recorded << event.text().toString();
            }
        };
        SnippetsModuleRuntime& rt = runtime();
        rt.start();
        recorder = coordinator->platform().keyboardTap->subscribe(std::move(handlers));
        return rt;
    }
    ~SnippetsDesktop()
    {
        recorder.reset();
        if (coordinator) {
            coordinator->shutdownAllModules();
        }
    }

    SnippetsModuleRuntime& runtime()
    {
        return static_cast<SnippetsModuleRuntime&>(coordinator->runtime(ModuleID::snippets));
    }

    // Types `marker` and waits until both our tap and the field have it: every key sent
    // before has been seen and handled by then.
    bool settle(TargetField& field, const QString& marker = QStringLiteral("~"))
    {
        const QString before = field.text();
        if (!xdotool({"type", "--delay", "30", marker})) {
            return false;
        }
        return waitUntil(
                   [&] { return !recorded.isEmpty() && recorded.last() == marker && field.text().endsWith(marker); })
            && waitUntil([&] { return !runtime().isExpanding(); });
    }
};

inline TextSnippet snippet(const QString& title, const QString& trigger, const QString& expansion)
{
    TextSnippet s;
    s.id = QUuid::createUuid();
    s.title = title;
    s.trigger = trigger;
    s.expansion = expansion;
    s.updatedAt = QDateTime::currentDateTimeUtc();
    return s;
}

inline QString today() { return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")); }

} // namespace qm::e2e
