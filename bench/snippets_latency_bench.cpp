// Text expansion as the user sees it, on the private test desktop: from the moment our
// tap sees the key that completes a trigger to the moment a Qt text field in another
// process shows the expanded text (budget: 25 ms delay + 60 ms), with a small clipboard
// and with 8 MiB on it (the copy and its restore must fit the 0.22 s window: the 8 MiB
// must be back, byte for byte, when the expansion is over); and the wake-ups the
// listening tap adds while no key is pressed (budget: none).
#include "bench/SnippetFieldBench.hpp"

#include "tests/e2e/snippets/TextFieldClient.hpp"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTimer>
#include <cstdio>
#include <cstring>

namespace {

constexpr double latencyBudgetMs = 25 + 60;
constexpr int rounds = 15;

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

// Trigger typed -> text shown, in milliseconds, one sample per round.
std::vector<double> measure(qm::bench::SnippetFieldBench& bench)
{
    std::vector<double> samples;
    for (int i = 0; i < rounds; ++i) {
        bench.clearField();
        if (bench.expand(i, samples)) {
            qm::bench::runEventsUntil([] { return false; }, 300); // the restore
        }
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
    qm::bench::SnippetFieldBench bench;

    const long idleWithout = idleWakeups();
    if (!bench.startListener()) {
        return 1;
    }
    const long idleWith = idleWakeups();
    bench.openField();

    const double small = qm::bench::median(measure(bench));

    // 8 MiB of image data on the clipboard, served by another client.
    QByteArray big(8 * 1024 * 1024, Qt::Uninitialized);
    QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(big.data()), big.size() / 4);
    QFile file(bench.path(QStringLiteral("big.png")));
    file.open(QIODevice::WriteOnly);
    file.write(big);
    file.close();
    QProcess::execute(QStringLiteral("xclip"),
                      {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-t"),
                       QStringLiteral("image/png"), QStringLiteral("-i"), file.fileName()});
    const double withBig = qm::bench::median(measure(bench));
    QProcess readBack;
    readBack.start(QStringLiteral("xclip"),
                   {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-t"),
                    QStringLiteral("image/png"), QStringLiteral("-o")});
    qm::bench::runEventsUntil([&] { return readBack.state() == QProcess::NotRunning; }, 10000);
    const bool restored = readBack.readAllStandardOutput() == big;

    std::printf("trigger typed -> expansion shown: budget: <= %.0f ms, median: %.1f ms (%d rounds)\n", latencyBudgetMs,
                small, rounds);
    std::printf("the same with 8 MiB on the clipboard: budget: <= %.0f ms, median: %.1f ms; the 8 MiB back after "
                "each expansion: %s\n",
                latencyBudgetMs, withBig, restored ? "yes" : "NO");
    std::printf("idle wake-ups in 2 s: without the tap %ld, listening %ld (budget: no more than without)\n",
                idleWithout, idleWith);
    return 0;
}
