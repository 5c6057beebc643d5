// A typed snippet over a large copy of many formats, as an office program or an image
// editor leaves one (its text beside 12 formats of 30 MiB each), on the private test
// desktop: the time from the key that completes the trigger to the expanded text in a Qt
// field of another process; the memory this process keeps while the user's copy, given
// back, is ours to serve; and what it still keeps once another program has copied, both
// over the memory before the first round. Each round starts from a fresh owner; medians
// of the rounds.
#include "bench/SnippetFieldBench.hpp"

#include "app/App/SelectionLoan.hpp"
#include "platform/FreedMemory.hpp"

#include <QApplication>
#include <QProcess>
#include <cstdio>
#include <functional>

// Xlib last: its macros clash with Qt names.
#include "bench/ClipboardOwners.hpp"

namespace {

constexpr int rounds = 5;
constexpr int formats = 12;
constexpr qsizetype formatBytes = 30 * 1024 * 1024;
constexpr double mebibyte = 1024.0 * 1024.0;
// The give-back holds no more data than one copy read from the clipboard may (32 MiB);
// 4 MiB over it is the allocator's and Qt's own for a paste (the text in UTF-16, pieces
// of transfers).
constexpr double keptBudgetMiB = static_cast<double>(qm::SelectionLoan::keptBytesLimit) / mebibyte + 4;
// Once another program owns the clipboard, what was read and written goes back to the
// system, as after large image copies (bench/large-copy-memory.sh).
constexpr double afterBudgetMiB = 5;
// The small clipboard's budget (bench/snippets_latency_bench.cpp: 25 ms delay + 60 ms)
// and the time to move the most a snippet costs of a large copy through the X server at
// 200 MiB/s: the 32 MiB kept, and the one format left out, of up to 32 MiB, which the
// owner still hands over piece by piece (unread, but each piece waits for the last).
constexpr double latencyBudgetMs = 85 + 320;

bool waitFor(const std::function<bool()>& done, int timeoutMs = 20000)
{
    return qm::bench::runEventsUntil(done, timeoutMs);
}

// The event loop runs for `ms`: late work (a delayed return of freed memory) is done.
void settle(int ms)
{
    waitFor([] { return false; }, ms);
}

QByteArray xclip(const QStringList& arguments, const QByteArray& input = {})
{
    QProcess process;
    process.start(QStringLiteral("xclip"), arguments);
    process.waitForStarted(3000);
    if (!input.isNull()) {
        process.write(input);
        process.closeWriteChannel();
    }
    waitFor([&] { return process.state() == QProcess::NotRunning; });
    return process.readAllStandardOutput();
}

// The owner of the large copy, until another takes the clipboard.
bool startOwner(qm::bench::ChildProcess& owner)
{
    owner.process.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--clip-source"), QStringLiteral("large:%1:%2").arg(formats).arg(formatBytes)});
    return owner.process.waitForStarted(5000) && waitFor([&] { return owner.process.canReadLine(); }, 10000)
        && owner.process.readLine().trimmed() == "ready";
}

} // namespace

int main(int argc, char** argv)
{
    if (const auto child = qm::bench::runAsChildProgram(argc, argv)) {
        return *child;
    }
    qm::bench::ensureDesktop(argc, argv, __FILE__);
    qm::FreedMemory::handBackLargeBlocksWhenFreed(); // as the program runs
    QApplication app(argc, argv);
    qm::bench::SnippetFieldBench bench;
    if (!bench.startListener()) {
        return 1;
    }
    qm::Clipboard& clipboard = *bench.coordinator().platform().clipboard;
    bench.openField();

    settle(1500);
    // Before any copy was read: what a round leaves behind is kept into the next.
    const double idle = qm::bench::residentMiB();
    std::vector<double> latency;
    std::vector<double> keptWhileOurs;
    std::vector<double> keptAfter;
    int textBack = 0;
    for (int round = 0; round < rounds; ++round) {
        bench.clearField();
        qm::bench::ChildProcess owner;
        if (!startOwner(owner)) {
            std::printf("round %d: the clipboard owner did not start\n", round);
            continue;
        }
        if (!bench.expand(round, latency)) {
            continue;
        }
        waitFor([&] { return !bench.runtime().isExpanding(); });
        settle(1500);
        keptWhileOurs.push_back(qm::bench::residentMiB() - idle);
        const QByteArray back =
            xclip({QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-o")});
        textBack += back == qm::e2e::clipSourceLargeText ? 1 : 0;

        // Another program copies; xclip serves its text until the next round's owner.
        const auto count = clipboard.changeCount();
        xclip({QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-i")}, "another copy");
        waitFor([&] { return clipboard.changeCount() != count; });
        settle(1500);
        keptAfter.push_back(qm::bench::residentMiB() - idle);
    }

    std::printf("a snippet over a copy of its text and %d formats of %lld MiB, %d rounds (medians):\n", formats,
                static_cast<long long>(formatBytes / (1024 * 1024)), rounds);
    std::printf("trigger typed -> expansion shown: budget: <= %.0f ms, median: %.1f ms\n", latencyBudgetMs,
                qm::bench::median(latency));
    std::printf("memory kept while the copy given back is ours: budget: <= %.1f MiB, median: %.1f MiB\n", keptBudgetMiB,
                qm::bench::median(keptWhileOurs));
    std::printf("memory kept once another program has copied: budget: <= %.1f MiB, median: %.1f MiB\n", afterBudgetMiB,
                qm::bench::median(keptAfter));
    std::printf("the copy's text back after the snippet: %d of %d rounds\n", textBack, rounds);
    return 0;
}
