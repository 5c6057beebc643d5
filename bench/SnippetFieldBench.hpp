#pragma once

// Shared by the benches that time a typed snippet as the user sees it, on the private test
// desktop: the whole program with one snippet, ";x1" for "expanded", its data and settings
// in a folder of their own, and a Qt text field in another process (the bench's binary
// started with "--text-field line") that holds the keyboard. A sample runs from our tap
// seeing the key that completes the trigger to the field showing the expanded text. With
// the history, the clipboard history runs beside the snippets and records every copy.

#include "bench/DesktopBench.hpp"

#include "app/App/AppCoordinator.hpp"
#include "app/Modules/Clipboard/ClipboardModuleRuntime.hpp"
#include "app/Modules/Snippets/SnippetsModuleRuntime.hpp"
#include "core/Storage/ClipboardDB.hpp"
#include "core/Storage/PortableStorage.hpp"
#include "tests/support/ProgramDependencies.hpp"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>
#include <vector>

namespace qm::bench {

class SnippetFieldBench {
public:
    enum class History : bool {
        off,
        on
    };

    explicit SnippetFieldBench(History withHistory = History::off) : history_(withHistory)
    {
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder_.filePath(QStringLiteral("config"))));
        qputenv("XDG_DATA_HOME", QFile::encodeName(folder_.filePath(QStringLiteral("data"))));
        const QString base = folder_.filePath(QStringLiteral("Quillmoor"));
        TextSnippet snippet;
        snippet.id = QUuid::createUuid();
        snippet.title = snippet.trigger = QStringLiteral(";x1");
        snippet.expansion = QStringLiteral("expanded");
        snippet.updatedAt = QDateTime::currentDateTimeUtc();
        (void)PortableStorage(base).saveSnippets({snippet});

        AppCoordinator::Dependencies dependencies = test::programDependencies(base);
        if (history_ == History::on) {
            QDir().mkpath(base);
            if (auto opened = ClipboardDB::open(QDir(base).filePath(QStringLiteral("clipboard.sqlite3")), false,
                                                QDir(base).filePath(QStringLiteral("clipboard_blobs")))) {
                dependencies.clipboardDB = std::move(opened).value();
            }
        }
        coordinator_ = std::make_unique<AppCoordinator>(std::move(dependencies));
        if (history_ == History::on) {
            history().start();
        }
    }
    ~SnippetFieldBench()
    {
        subscription_.reset();
        runtime().stop();
        if (history_ == History::on) {
            history().stop();
        }
    }
    SnippetFieldBench(const SnippetFieldBench&) = delete;
    SnippetFieldBench& operator=(const SnippetFieldBench&) = delete;

    AppCoordinator& coordinator() { return *coordinator_; }
    SnippetsModuleRuntime& runtime()
    {
        return static_cast<SnippetsModuleRuntime&>(coordinator_->runtime(ModuleID::snippets));
    }
    ClipboardModuleRuntime& history()
    {
        return static_cast<ClipboardModuleRuntime&>(coordinator_->runtime(ModuleID::clipboard));
    }
    // Milliseconds on the bench's clock (from openField()): now, and when our tap saw the
    // key that completes the trigger last (-1 before it).
    qint64 now() const { return clock_.elapsed(); }
    qint64 lastKeyAt() const { return lastKeyAt_; }
    // A path for the bench's own files, beside the program's.
    QString path(const QString& name) const { return folder_.filePath(name); }

    // False, said, when the listener does not run on this desktop.
    bool startListener()
    {
        runtime().start();
        if (!runtime().isListenerActive()) {
            std::printf("the listener does not run on this desktop\n");
            return false;
        }
        return true;
    }

    // Follows the tap's keys and brings up the field, focused.
    void openField()
    {
        clock_.start();
        KeyboardTap::Handlers handlers;
        handlers.key = [this](const TapKeyEvent& event) {
            if (event.pressed && event.text() == u"1") {
                lastKeyAt_ = clock_.elapsed();
            }
        };
        subscription_ = coordinator_->platform().keyboardTap->subscribe(std::move(handlers));

        QProcess& process = field_.process;
        QObject::connect(&process, &QProcess::readyReadStandardOutput, [this, &process] {
            while (process.canReadLine()) {
                const QByteArray line = process.readLine().trimmed();
                if (line.startsWith("TEXT")) {
                    text_ = QString::fromUtf8(QByteArray::fromPercentEncoding(line.mid(5)));
                    changedAt_ = clock_.elapsed();
                }
            }
        });
        process.start(QCoreApplication::applicationFilePath(),
                      {QStringLiteral("--text-field"), QStringLiteral("line")});
        process.waitForStarted(5000);
        xdotool({"search", "--sync", "--onlyvisible", "--pid", QString::number(process.processId()), "--name",
                 "QmTextField", "windowactivate", "--sync"});
    }

    void clearField()
    {
        xdotool({"key", "ctrl+a", "BackSpace"});
        runEventsUntil([&] { return text_.isEmpty(); }, timeoutMs);
    }

    // Types the trigger after a space. False, said, when the field does not show the
    // expansion; else the time it took goes to `samples` (when the tap saw the key).
    bool expand(int round, std::vector<double>& samples)
    {
        typeTrigger();
        if (!runEventsUntil([&] { return text_ == QStringLiteral(" expanded"); }, timeoutMs)) {
            std::printf("round %d: the field shows \"%s\"\n", round, qPrintable(text_));
            return false;
        }
        if (lastKeyAt_ >= 0) {
            samples.push_back(static_cast<double>(changedAt_ - lastKeyAt_));
        }
        return true;
    }

    // Types the trigger after a space, and nothing else.
    void typeTrigger()
    {
        lastKeyAt_ = -1;
        xdotool({"type", "--delay", "20", " ;x1"});
    }

private:
    static constexpr int timeoutMs = 20000;

    static bool xdotool(const QStringList& arguments)
    {
        return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
    }

    QTemporaryDir folder_;
    History history_;
    std::unique_ptr<AppCoordinator> coordinator_;
    QElapsedTimer clock_;
    qint64 lastKeyAt_ = -1;
    std::unique_ptr<KeyboardTap::Subscription> subscription_;
    QString text_;
    qint64 changedAt_ = 0;
    // Last: it goes first, while what its output lands in still stands.
    ChildProcess field_;
};

} // namespace qm::bench
