// The shell's two interactive figures, offscreen: a keystroke in the command palette
// until its rows are rebuilt and painted (200 quick links, all thirteen modules, 50,000
// clipboard entries), and the control centre from show to painted. Each run times every
// call itself and ends with one line per figure: median and p99 against the budget.

#include "app/App/AppCoordinator.hpp"
#include "app/App/ModuleRuntimeProtocol.hpp"
#include "app/Modules/ModuleFactories.hpp"
#include "app/UI/CommandPaletteView.hpp"
#include "app/UI/ControlCenterPopover.hpp"
#include "bench/RandomWords.hpp"
#include "bench/WidgetBenchMain.hpp"
#include "core/Storage/ClipboardDB.hpp"
#include "core/Storage/PortableStorage.hpp"
#include "platform/fake/FakeFileDialogs.hpp"
#include "platform/fake/FakePlatform.hpp"
#include "tests/support/ProgramDependencies.hpp"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace qm;
using qm::bench::Figure;
using qm::bench::figures;
using qm::bench::median;
using qm::bench::percentile;
using qm::bench::record;

namespace {

constexpr int kQuickLinks = 200;
constexpr int kClipboardRows = 50'000;

// Modules' rows, quick links and clipboard entries all draw from this one list, so a query word
// found in it can match rows of each kind.
const QStringList& vocabulary() { return bench::workWords(); }

QString words(QRandomGenerator& random, int count) { return bench::randomWords(random, vocabulary(), count); }

// A module that answers the palette like the real ones: a handful of rows with keywords.
class BenchRuntime final : public ModuleRuntimeProtocol {
public:
    // Builds the five rows once, so that answering a query costs this class no more than handing
    // over a finished list.
    explicit BenchRuntime(ModuleID id) : id_(id)
    {
        // The seed comes from the module's id: the rows are the same on every run but are drawn
        // from a different sequence for each module.
        QRandomGenerator random(static_cast<quint32>(id) + 11);
        for (int i = 0; i < 5; ++i) {
            CommandPaletteItem item;
            item.id = rawValue(id) + QStringLiteral(".action%1").arg(i);
            item.title = words(random, 2);
            item.subtitle = words(random, 4);
            item.sfSymbol = QStringLiteral("sparkles");
            item.moduleID = id;
            item.badge = QStringLiteral("⌃⌥K");
            item.keywords = words(random, 4).split(u' ');
            // An empty lambda rather than an unset std::function, which would throw if it were
            // called.
            item.action = [] {};
            rows_ << item;
        }
    }
    ModuleID moduleID() const override { return id_; }
    bool isRunning() const override { return running_; }
    std::optional<ControlCenterModuleState> controlCenterState() const override
    {
        return ControlCenterModuleState{false, std::nullopt, std::nullopt};
    }
    void start() override { running_ = true; }
    void stop() override { running_ = false; }
    void triggerPrimaryAction() override { }
    std::unique_ptr<QWidget> makeSettingsView() override { return nullptr; }
    // The query is ignored: the same five rows come back for every keystroke, and any filtering is
    // left to the caller.
    QList<CommandPaletteItem> commandPaletteItems(const QString&) override { return rows_; }

private:
    ModuleID id_;
    QList<CommandPaletteItem> rows_;
    bool running_ = false;
};

class Fixture {
public:
    // Built on the first call and then shared by both benchmarks. They call it before their timing
    // loops, so filling the database does not count in any figure.
    static Fixture& shared()
    {
        static Fixture fixture;
        return fixture;
    }

    AppCoordinator& coordinator() { return *coordinator_; }

private:
    // The order matters: environment first, then settings, links and history are written, and only
    // then is the coordinator built on the same base directory and its modules started.
    Fixture()
    {
        qputenv("XDG_DATA_HOME", QFile::encodeName(dir_.filePath(QStringLiteral("data"))));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir_.filePath(QStringLiteral("config"))));
        const QString base = dir_.filePath(QStringLiteral("Quillmoor"));
        PortableStorage seed(base);
        AppSettings settings = seed.loadAppSettings();
        settings.enabledModules = std::set<ModuleID>(allModuleIDs.begin(), allModuleIDs.end());
        (void)seed.saveAppSettings(settings);

        // A fixed seed repeats the same words and lengths on every run. Only the UUIDs and the
        // update times of the links differ.
        QRandomGenerator random(2024);
        QList<QuickLinkItem> links;
        for (int i = 0; i < kQuickLinks; ++i) {
            QuickLinkItem item;
            item.id = QUuid::createUuid();
            item.title = words(random, 2) + QStringLiteral(" %1").arg(i);
            item.target = QStringLiteral("https://%1.example.org/%2")
                              .arg(vocabulary()[random.bounded(vocabulary().size())])
                              .arg(i);
            item.iconName = QStringLiteral("link");
            item.category = vocabulary()[random.bounded(vocabulary().size())];
            // Every twentieth link is a search template: 0, 20, 40 up to 180, ten of the 200.
            item.isSearchTemplate = i % 20 == 0;
            item.updatedAt = QDateTime::currentDateTimeUtc();
            links << item;
        }
        (void)seed.saveQuickLinks(links);

        auto opened = ClipboardDB::open(dir_.filePath(QStringLiteral("clipboard.sqlite3")));
        if (!opened.ok()) {
            std::fprintf(stderr, "cannot open the clipboard history\n");
            std::exit(1);
        }
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kClipboardRows; ++i) {
            ClipboardDB::NewItem item;
            // The upper bound is exclusive, so an entry has 2 to 29 random words. The index at the
            // end keeps all texts distinct even when the words repeat.
            item.text = words(random, random.bounded(2, 30)) + QStringLiteral(" %1").arg(i);
            // Entries lie one second apart from a fixed start, so index order is also time order;
            // 50,000 of them span just under 14 hours.
            item.createdAt = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000LL + i * 1000LL, Qt::UTC);
            // Pins entries 3, 5003, 10003 up to 45003: ten spread over the whole history.
            item.isPinned = i % 5000 == 3;
            if (!opened.value()->insert(item).ok())
                std::exit(1);
        }
        std::printf("history of %d entries built in %.1f s\n", kClipboardRows,
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());

        AppCoordinator::Dependencies d = test::programDependencies(
            base, {.fileDialogs = std::make_unique<FakeFileDialogs>(), .platform = makeFakePlatform().services});
        // Hands over the database that was just filled; `opened` must not be used for it after
        // this move.
        d.clipboardDB = std::move(opened.value());
        // The modules whose rows and sections the shell shows are the real ones.
        d.runtimeFactory = [](ModuleID id, ModuleContext& context) -> std::unique_ptr<ModuleRuntimeProtocol> {
            if (id == ModuleID::quicklink || id == ModuleID::clipboard || id == ModuleID::quicknotes)
                return makeModuleRuntime(id, context);
            return std::make_unique<BenchRuntime>(id);
        };
        coordinator_ = std::make_unique<AppCoordinator>(std::move(d));
        coordinator_->startEnabledModules();
        coordinator_->refreshControlCenterData();
    }

    // Declared before the coordinator, so it is destroyed after it: the directory still exists
    // while the coordinator shuts down.
    QTemporaryDir dir_;
    std::unique_ptr<AppCoordinator> coordinator_;
};

// One key press and release, delivered the way the keyboard would deliver it.
void press(QWidget* target, int key, const QString& text)
{
    // sendEvent runs the handlers before it returns and does not take ownership, so the events can
    // live on the stack and their handling falls inside the caller's timing.
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &up);
}

// Each query is typed and then erased, at two keys per character. The six queries have 50
// characters together, so one cycle takes 100 keys and the 600 iterations make six full cycles.
void BM_PaletteKeystroke(benchmark::State& state)
{
    AppCoordinator& coordinator = Fixture::shared().coordinator();
    CommandPaletteView view(coordinator, [] {});
    view.resize(620, 420);
    view.show();
    QApplication::processEvents();
    // Typing then erasing realistic queries, one key at a time: words that hit many rows,
    // arithmetic, a word that hits nothing (every history row is searched).
    const QStringList queries = {QStringLiteral("meeting"),  QStringLiteral("2+3*4"),
                                 QStringLiteral("settings"), QStringLiteral("berlin tokyo"),
                                 QStringLiteral("zqxj"),     QStringLiteral("100 usd to eur")};
    qsizetype queryIndex = 0;
    // The number of characters typed so far; while typing it is also the index of the next one.
    qsizetype position = 0;
    bool erasing = false;
    QLineEdit* field = view.queryField();
    for (auto _ : state) {
        const QString& query = queries.at(queryIndex);
        record("palette keystroke to painted", 16.0, [&] {
            // Qt's key codes for letters are the uppercase character codes, so "m" is sent as
            // Qt::Key_M with the text "m". Digits, signs and spaces are unchanged by toUpper.
            if (!erasing)
                press(field, query.at(position).toUpper().unicode(), query.mid(position, 1));
            else
                press(field, Qt::Key_Backspace, QString());
            // repaint paints at once, whereas update would only schedule it and leave the painting
            // out of the measured time.
            view.repaint();
        });
        // The history rows join when their search answers: time that too, for information.
        if (view.isSearching()) {
            // Kept under a name of its own so that these waits do not enter the keystroke samples.
            // Draining the search here also means that none is still running when the next key is
            // sent.
            record("palette history rows painted (information)", 0, [&] {
                while (view.isSearching())
                    QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
                view.repaint();
            });
        }
        // For "zqxj", four keys bring position to 4 and switch to erasing; four backspaces bring
        // it back to 0 and select the next query, with the first following the last.
        if (!erasing && ++position == query.size())
            erasing = true;
        else if (erasing && --position == 0) {
            erasing = false;
            queryIndex = (queryIndex + 1) % queries.size();
        }
    }
    // The name must match the one passed to record above, since the samples are looked up by it.
    const Figure& figure = figures()["palette keystroke to painted"];
    state.counters["median_ms"] = median(figure.samplesMs);
    // With 600 samples, only about the six slowest keystrokes lie above this value.
    state.counters["p99_ms"] = percentile(figure.samplesMs, 0.99);
    state.counters["budget_ms"] = 16.0;
}

// One popover is reused for all iterations, so its construction is not part of the figure.
void BM_PopoverOpen(benchmark::State& state)
{
    AppCoordinator& coordinator = Fixture::shared().coordinator();
    ControlCenterPopover popover(coordinator);
    popover.resize(356, 480);
    for (auto _ : state) {
        record("control centre open to painted", 50.0, [&] {
            popover.show();
            popover.repaint();
        });
        // Hidden again outside the timing, because show does nothing on a widget that is already
        // visible. The pending events are handled here so that they do not spill into the next
        // sample.
        popover.hide();
        QApplication::processEvents();
    }
    const Figure& figure = figures()["control centre open to painted"];
    state.counters["median_ms"] = median(figure.samplesMs);
    state.counters["p99_ms"] = percentile(figure.samplesMs, 0.99);
    state.counters["budget_ms"] = 50.0;
}

// The iteration count is fixed, so the library does not choose its own. Its time column covers the
// whole loop body, including the search waits; the keystroke figures are in the counters.
BENCHMARK(BM_PaletteKeystroke)->Iterations(600)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PopoverOpen)->Iterations(200)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The callback prints the figures and returns 0 whether or not they are within budget.
    return qm::bench::runWidgetBenchmarks(argc, argv, [] {
        qm::bench::printFigures("p99");
        return 0;
    });
}
