// Text expansion as the user sees it, on the private test desktop: from the moment our
// tap sees the key that completes a trigger to the moment a Qt text field in another
// process shows the expanded text (budget: 25 ms delay + 60 ms), with a small clipboard
// and with 8 MiB on it (the copy and its restore must fit the 0.22 s window: the 8 MiB
// must be back, byte for byte, when the expansion is over); and the wake-ups the
// listening tap adds while no key is pressed (budget: none).
#include "bench/DesktopBench.hpp"

#include "app/App/AppCoordinator.hpp"
#include "app/Modules/ModuleFactories.hpp"
#include "app/Modules/Snippets/SnippetsModuleRuntime.hpp"
#include "core/Storage/PortableStorage.hpp"
#include "platform/x11/QtFileDialogs.hpp"
#include "platform/x11/X11Platform.hpp"
#include "tests/e2e/snippets/TextFieldClient.hpp"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <functional>

namespace {

constexpr double latencyBudgetMs = 25 + 60;
constexpr int rounds = 15;

bool xdotool(const QStringList& arguments) { return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0; }

bool waitFor(const std::function<bool()>& done, int timeoutMs = 5000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

long contextSwitches()
{
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    long total = 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.contains("ctxt_switches")) {
            total += line.split(':').value(1).trimmed().toLong();
        }
    }
    return total;
}

// Context switches while the event loop idles for two seconds.
long idleWakeups()
{
    const long before = contextSwitches();
    QEventLoop loop;
    QTimer::singleShot(2000, &loop, &QEventLoop::quit);
    loop.exec();
    return contextSwitches() - before;
}

struct Field {
    QProcess process;
    QString text;
    qint64 changedAt = 0;
    const QElapsedTimer* clock = nullptr;

    void start(const QElapsedTimer& c)
    {
        clock = &c;
        QObject::connect(&process, &QProcess::readyReadStandardOutput, [this] {
            while (process.canReadLine()) {
                const QByteArray line = process.readLine().trimmed();
                if (line.startsWith("TEXT")) {
                    text = QString::fromUtf8(QByteArray::fromPercentEncoding(line.mid(5)));
                    changedAt = clock->elapsed();
                }
            }
        });
        process.start(QCoreApplication::applicationFilePath(),
                      {QStringLiteral("--text-field"), QStringLiteral("line")});
        process.waitForStarted(5000);
    }
    ~Field()
    {
        process.terminate();
        process.waitForFinished(3000);
    }
};

// Trigger typed -> text shown, in milliseconds, one sample per round.
std::vector<double> measure(Field& field, qint64& lastKeyAt)
{
    std::vector<double> samples;
    for (int i = 0; i < rounds; ++i) {
        xdotool({"key", "ctrl+a", "BackSpace"});
        waitFor([&] { return field.text.isEmpty(); });
        lastKeyAt = -1;
        xdotool({"type", "--delay", "20", " ;x1"});
        if (!waitFor([&] { return field.text == QStringLiteral(" expanded"); })) {
            std::printf("round %d: the field shows \"%s\"\n", i, qPrintable(field.text));
            continue;
        }
        if (lastKeyAt >= 0) {
            samples.push_back(static_cast<double>(field.changedAt - lastKeyAt));
        }
        waitFor([] { return false; }, 300); // the restore
    }
    return samples;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 3 && std::strcmp(argv[1], "--text-field") == 0) {
        return qm::e2e::runTextField(argc, argv);
    }
    qm::bench::ensureDesktop(argc, argv, __FILE__);
    QApplication app(argc, argv);
    QTemporaryDir folder;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder.filePath(QStringLiteral("config"))));
    qputenv("XDG_DATA_HOME", QFile::encodeName(folder.filePath(QStringLiteral("data"))));
    const QString base = folder.filePath(QStringLiteral("Quillmoor"));
    qm::TextSnippet snippet;
    snippet.id = QUuid::createUuid();
    snippet.title = snippet.trigger = QStringLiteral(";x1");
    snippet.expansion = QStringLiteral("expanded");
    snippet.updatedAt = QDateTime::currentDateTimeUtc();
    (void)qm::PortableStorage(base).saveSnippets({snippet});

    qm::AppCoordinator::Dependencies d;
    d.storage = std::make_unique<qm::PortableStorage>(base);
    d.platform = qm::makeX11Platform();
    d.fileDialogs = std::make_unique<qm::QtFileDialogs>();
    d.preferredLanguages = [] { return QStringList{QStringLiteral("en-US")}; };
    d.runtimeFactory = &qm::makeModuleRuntime;
    qm::AppCoordinator coordinator(std::move(d));
    auto& runtime = static_cast<qm::SnippetsModuleRuntime&>(coordinator.runtime(qm::ModuleID::snippets));

    const long idleWithout = idleWakeups();
    runtime.start();
    if (!runtime.isListenerActive()) {
        std::printf("the listener does not run on this desktop\n");
        return 1;
    }
    const long idleWith = idleWakeups();

    QElapsedTimer clock;
    clock.start();
    qint64 lastKeyAt = -1;
    qm::KeyboardTap::Handlers handlers;
    handlers.key = [&](const qm::TapKeyEvent& event) {
        if (event.pressed && event.text() == u"1") {
            lastKeyAt = clock.elapsed();
        }
    };
    auto subscription = coordinator.platform().keyboardTap->subscribe(std::move(handlers));

    Field field;
    field.start(clock);
    xdotool({"search", "--sync", "--onlyvisible", "--pid", QString::number(field.process.processId()), "--name",
             "QmTextField", "windowactivate", "--sync"});

    const double small = qm::bench::median(measure(field, lastKeyAt));

    // 8 MiB of image data on the clipboard, served by another client.
    QByteArray big(8 * 1024 * 1024, Qt::Uninitialized);
    QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(big.data()), big.size() / 4);
    QFile file(folder.filePath(QStringLiteral("big.png")));
    file.open(QIODevice::WriteOnly);
    file.write(big);
    file.close();
    QProcess::execute(QStringLiteral("xclip"),
                      {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-t"),
                       QStringLiteral("image/png"), QStringLiteral("-i"), file.fileName()});
    const double withBig = qm::bench::median(measure(field, lastKeyAt));
    QProcess readBack;
    readBack.start(QStringLiteral("xclip"),
                   {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-t"),
                    QStringLiteral("image/png"), QStringLiteral("-o")});
    waitFor([&] { return readBack.state() == QProcess::NotRunning; }, 10000);
    const bool restored = readBack.readAllStandardOutput() == big;

    std::printf("trigger typed -> expansion shown: budget: <= %.0f ms, median: %.1f ms (%d rounds)\n", latencyBudgetMs,
                small, rounds);
    std::printf("the same with 8 MiB on the clipboard: budget: <= %.0f ms, median: %.1f ms; the 8 MiB back after "
                "each expansion: %s\n",
                latencyBudgetMs, withBig, restored ? "yes" : "NO");
    std::printf("idle wake-ups in 2 s: without the tap %ld, listening %ld (budget: no more than without)\n",
                idleWithout, idleWith);
    subscription.reset();
    runtime.stop();
    return 0;
}
