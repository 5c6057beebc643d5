// A clipboard owner that answers at once which targets it offers but hands its text over
// by INCR, 100 bytes every 0.9 s (as over a slow remote X connection), on the private
// test desktop, with the clipboard history and the snippets running as in the program and
// a Qt text field of another process holding the keyboard. While the history reads the
// slow copy: the time from a normal copy made 0.3 s later (xclip started) until the
// history has recorded it, and from the key that completes a snippet's trigger, typed
// right after that copy, until the expansion shows in the field; and, while the slow owner
// still holds the clipboard, from that key until the notice that the clipboard did not
// answer. Each round starts from a fresh owner; medians of the rounds.
#include "bench/SnippetFieldBench.hpp"

#include "app/App/SoftWarningToastManager.hpp"
#include "core/I18n/LocalizationManager.hpp"

#include <QApplication>
#include <cstdio>
#include <functional>

// Xlib last: its macros clash with Qt names.
#include "bench/ClipboardOwners.hpp"

namespace {

constexpr int rounds = 5;
const QString slowMode = QStringLiteral("slow-incr:4000:100:900");
constexpr int copyAfterMs = 300;
// The user's figures, whatever the owner before does.
constexpr double recordedBudgetMs = 1000;
constexpr double snippetBudgetMs = 1500;

bool waitFor(const std::function<bool()>& done, int timeoutMs = 30000)
{
    return qm::bench::runEventsUntil(done, timeoutMs);
}

// The slow owner, until the bench ends it.
struct SlowOwner : qm::bench::ClipSourceProcess {
    SlowOwner() : ClipSourceProcess(slowMode) { }
    // It owns the clipboard, and the history reads its text piece by piece.
    bool isBeingRead() { return says("ready") && says("answered UTF8_STRING"); }
};

} // namespace

int main(int argc, char** argv)
{
    if (const auto child = qm::bench::runAsChildProgram(argc, argv)) {
        return *child;
    }
    qm::bench::ensureDesktop(argc, argv, __FILE__);
    QApplication app(argc, argv);
    qm::bench::SnippetFieldBench bench(qm::bench::SnippetFieldBench::History::on);
    if (!bench.startListener()) {
        return 1;
    }
    bench.openField();
    qm::SoftWarningToastManager& toasts = bench.coordinator().toastManager();
    const QString silent =
        bench.coordinator().localization().string(QStringLiteral("module.snippets.clipboard_silent"));
    qint64 noticeAt = -1;
    QObject::connect(&toasts, &qm::SoftWarningToastManager::currentMessageChanged, [&] {
        if (toasts.currentMessage() == silent) {
            noticeAt = bench.now();
        }
    });
    waitFor([] { return false; }, 1000);

    qint64 recordedAt = -1;
    QString awaited; // the copy whose recording is timed
    QObject::connect(&bench.history(), &qm::ClipboardModuleRuntime::recentItemsChanged, [&] {
        const auto& items = bench.history().recentItems();
        if (!items.isEmpty() && items.constFirst().textContent == awaited) {
            recordedAt = bench.now();
        }
    });
    std::vector<double> recorded;
    std::vector<double> inserted;
    std::vector<double> notice;
    for (int round = 0; round < rounds; ++round) {
        bench.clearField();
        {
            SlowOwner slow;
            if (!slow.isBeingRead()) {
                std::printf("round %d: the slow owner was not read\n", round);
                continue;
            }
            waitFor([] { return false; }, copyAfterMs);
            awaited = QStringLiteral("a normal copy, round %1").arg(round);
            recordedAt = -1;
            const qint64 copyAt = bench.now();
            if (!qm::bench::xclipCopy(awaited.toUtf8())) {
                std::printf("round %d: xclip failed\n", round);
                continue;
            }
            // Typed at once, while the history takes the copy up.
            if (!bench.expand(round, inserted)) {
                continue;
            }
            if (!waitFor([&] { return recordedAt >= 0; })) {
                std::printf("round %d: the normal copy was never recorded\n", round);
                continue;
            }
            recorded.push_back(static_cast<double>(recordedAt - copyAt));
            waitFor([&] { return !bench.runtime().isExpanding(); });
        }
        bench.clearField();
        SlowOwner slow;
        if (!slow.isBeingRead()) {
            std::printf("round %d: the slow owner was not read\n", round);
            continue;
        }
        noticeAt = -1;
        bench.typeTrigger();
        if (!waitFor([&] { return noticeAt >= 0 && bench.lastKeyAt() >= 0; })) {
            std::printf("round %d: no notice came within 30 s\n", round);
            continue;
        }
        notice.push_back(static_cast<double>(noticeAt - bench.lastKeyAt()));
        waitFor([&] { return !bench.runtime().isExpanding(); });
        toasts.dismiss();
    }

    auto figure = [](const char* what, double budget, const std::vector<double>& samples) {
        if (samples.empty()) {
            std::printf("%s: budget: <= %.0f ms, no sample\n", what, budget);
        } else {
            std::printf("%s: budget: <= %.0f ms, median: %.1f ms (%zu rounds)\n", what, budget,
                        qm::bench::median(samples), samples.size());
        }
    };
    std::printf("an owner handing its text over 100 bytes every 0.9 s, %d rounds (medians):\n", rounds);
    const QByteArray copyLabel = "a normal copy made " + QByteArray::number(copyAfterMs) + " ms later -> recorded";
    figure(copyLabel.constData(), recordedBudgetMs, recorded);
    figure("a snippet typed right after that copy -> expansion shown", snippetBudgetMs, inserted);
    figure("a snippet typed while the slow owner holds the clipboard -> its notice", snippetBudgetMs, notice);
    return 0;
}
