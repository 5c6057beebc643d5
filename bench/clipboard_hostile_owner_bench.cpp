// Clipboard owners with hostile lists of targets, on the private test desktop: one
// offering its text beside 100,000 other targets, one listing every atom id from 1 to
// 1,000,000. For each, the time the history's read of the copy takes, the time from a
// normal copy made while that read runs until the copy has been read, and the memory
// this process still keeps afterwards. Medians of a few rounds, each from a fresh owner.
#include "bench/DesktopBench.hpp"

#include "app/Modules/Clipboard/ClipboardCapture.hpp"
#include "platform/FreedMemory.hpp"
#include "platform/x11/X11Clipboard.hpp"

#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>

// Xlib last: its macros clash with Qt names.
#include "bench/ClipboardOwners.hpp"

namespace {

constexpr int rounds = 3;
// Whatever the list, reading it costs no more than the second an owner is given to
// answer; a normal copy made meanwhile waits for that read, which looks at no more than
// 1,024 targets (a few batched round trips), and is then read in a few more.
constexpr double hostileReadBudgetMs = 1000;
constexpr double normalReadBudgetMs = 100;
// What the read needed goes back to the system (as after large image copies,
// bench/large-copy-memory.sh).
constexpr double keptBudgetMiB = 5;

bool waitFor(const std::function<bool()>& done, int timeoutMs) { return qm::bench::runEventsUntil(done, timeoutMs); }

// Reads what the clipboard holds now as the history does; `done` has the time it took.
void startRead(qm::Clipboard& clipboard, QObject* context, std::optional<double>& tookMs,
               std::optional<QString>* text = nullptr)
{
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    clipboard.read(&qm::ClipboardCapture::typesToRead, context, [clock, &tookMs, text](qm::ClipboardReadResult result) {
        tookMs = static_cast<double>(clock->elapsed());
        if (const auto* contents = std::get_if<qm::ClipboardContents>(&result); contents && text) {
            *text = contents->text();
        }
    });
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
    qm::X11Clipboard clipboard;
    const int roundsAsked = argc >= 2 ? std::atoi(argv[1]) : rounds;

    struct Case {
        const char* label;
        QString mode;
    };
    const Case cases[] = {
        {"100,000 targets", QStringLiteral("targets:100000")},
        {"1,000,000 atom ids", QStringLiteral("atom-ids:1000000")},
    };
    for (const Case& c : cases) {
        std::vector<double> hostile;
        std::vector<double> normal;
        std::vector<double> kept;
        for (int round = 0; round < roundsAsked; ++round) {
            qm::bench::ClipSourceProcess owner(c.mode);
            if (!owner.says("ready")) {
                std::printf("%s: the owner did not start\n", c.label);
                break;
            }
            waitFor([] { return false; }, 1000);
            qm::FreedMemory::returnNow();
            const double before = qm::bench::residentMiB();
            QObject context;
            std::optional<double> hostileMs;
            startRead(clipboard, &context, hostileMs);
            // Copied while the owner's list is being read: the history takes it up next.
            if (!owner.says("answered TARGETS") || !qm::bench::xclipCopy("a normal copy")) {
                std::printf("%s: the owner was not asked, or xclip failed\n", c.label);
                break;
            }
            QElapsedTimer sinceCopy;
            sinceCopy.start();
            std::optional<double> normalMs;
            std::optional<QString> text;
            startRead(clipboard, &context, normalMs, &text);
            if (!waitFor([&] { return hostileMs && normalMs; }, 120000)) {
                std::printf("%s: the reads never ended\n", c.label);
                break;
            }
            hostile.push_back(*hostileMs);
            if (text == QStringLiteral("a normal copy")) {
                normal.push_back(static_cast<double>(sinceCopy.elapsed()));
            }
            waitFor([] { return false; }, 1500);
            kept.push_back(qm::bench::residentMiB() - before);
        }
        std::printf("a copy offering %s: read: budget: <= %.0f ms, median: %.1f ms; a normal copy made meanwhile "
                    "read: budget: <= %.0f ms, median: %.1f ms; memory kept: budget: <= %.0f MiB, median: %.1f "
                    "MiB (%zu rounds)\n",
                    c.label, hostileReadBudgetMs, qm::bench::median(hostile), normalReadBudgetMs,
                    qm::bench::median(normal), keptBudgetMiB, qm::bench::median(kept), hostile.size());
    }
    return 0;
}
