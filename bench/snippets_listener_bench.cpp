// The whole per-key path of the snippet listener with 1,000 snippets: the recorded wire
// event decoded, translated through xkbcommon (a US keymap), handed to the module's
// runtime through the tap, checked against the posted-key log and the secure-input hint,
// recorded and matched. Budget: 20 µs a key and no heap allocation.
#include "tests/support/AllocationCount.hpp"

#include "app/App/AppCoordinator.hpp"
#include "app/Modules/Snippets/SnippetsModuleRuntime.hpp"
#include "core/Storage/PortableStorage.hpp"
#include "platform/fake/FakeFileDialogs.hpp"
#include "platform/fake/FakePlatform.hpp"
#include "platform/x11/X11KeyTranslator.hpp"
#include "platform/x11/X11RecordedEvent.hpp"
#include "tests/support/ProgramDependencies.hpp"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>

namespace {

// Drives recorded key events through the snippet listener one at a time and reports the median
// cost and allocations per key. The benchmark fills a temporary store with triggers, starts the
// module's runtime on a fake platform, then loops over prebuilt wire events: decode, translate,
// send through the fake tap. Setup finishes before timing and allocation counting begin. The
// results reach the reporter through the run's median row and its "allocs_per_key" counter.
constexpr double budgetMicroseconds = 20.0;

// One recorded key press as the RECORD extension delivers it.
std::array<std::uint8_t, 32> wireKeyPress(std::uint8_t keycode, std::uint16_t state)
{
    // Zeroed first, so the fields not set below, the event's time among them, read as 0.
    std::array<std::uint8_t, 32> wire{};
    wire[0] = 2; // KeyPress
    wire[1] = keycode;
    // The modifier state sits at bytes 28 and 29 of a core key event, in the machine's own byte
    // order.
    std::memcpy(wire.data() + 28, &state, sizeof state);
    return wire;
}

void BM_SnippetListenerKey(benchmark::State& state)
{
    QTemporaryDir folder;
    // Set before the coordinator exists, so that a lookup of the configuration folder lands in the
    // temporary one.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder.filePath(QStringLiteral("config"))));
    qm::PortableStorage seed(folder.filePath(QStringLiteral("Quillmoor")));
    QList<qm::TextSnippet> snippets;
    const char* stems[] = {";sig", ";addr", "btw", ";date", "@@mail", ";ty", "xx", ";lorem"};
    for (int i = 0; i < 1000; ++i) {
        qm::TextSnippet s;
        s.id = QUuid::createUuid();
        // Eight stems times 125 numbers give 1,000 distinct triggers: i = 9 makes ";addr1", i =
        // 999 makes ";lorem124".
        s.title = s.trigger = QString::fromUtf8(stems[i % 8]) + QString::number(i / 8);
        s.expansion = QStringLiteral("Expansion");
        s.updatedAt = QDateTime::currentDateTimeUtc();
        snippets << s;
    }
    (void)seed.saveSnippets(snippets);

    qm::FakePlatform fake = qm::makeFakePlatform();
    fake.permissionProbe->setAccessibility(qm::PermissionStatus{true, {}});
    // Taken before the services move into the coordinator; the loop sends its keys through this
    // pointer.
    qm::FakeKeyboardTap* tap = fake.keyboardTap;
    qm::AppCoordinator coordinator(qm::test::programDependencies(
        folder.filePath(QStringLiteral("Quillmoor")),
        {.fileDialogs = std::make_unique<qm::FakeFileDialogs>(), .platform = std::move(fake.services)}));
    auto& runtime = static_cast<qm::SnippetsModuleRuntime&>(coordinator.runtime(qm::ModuleID::snippets));
    runtime.start();

    qm::x11::KeyTranslator translator;
    translator.loadFromNames(QStringLiteral("us"));
    // Prose without a complete trigger: every key goes the whole way.
    const std::uint8_t keys[] = {40, 26, 38, 27, 65, 28, 26, 38, 58, 65, 56, 28, 43, 65, 61, 30, 27, 65};
    std::vector<std::array<std::uint8_t, 32>> wires;
    for (std::uint8_t key : keys) {
        wires.push_back(wireKeyPress(key, 0));
    }
    wires.push_back(wireKeyPress(10, 0x1)); // Shift+1: "!"

    qm::TapKeyEvent event;
    std::size_t next = 0;
    long allocations = 0;
    {
        // Constructed after all setup and read before the scope closes, so the count covers just
        // the key loop.
        const qm::test::AllocationCount count;
        for (auto _ : state) {
            const auto& wire = wires[next];
            const auto recorded = qm::x11::decodeRecordedEvent(wire.data(), wire.size());
            translator.translate(true, recorded->detail, recorded->state, recorded->time, event);
            tap->send(event);
            // The 19 events repeat in a ring for as many iterations as the library asks for.
            if (++next == wires.size()) {
                next = 0;
            }
        }
        allocations = count.count();
    }
    // An expansion under way would mean that something other than plain matching was timed, so the
    // run is marked as failed.
    if (runtime.isExpanding()) {
        state.SkipWithError("a trigger fired: the typed text is not what the benchmark means");
    }
    // An average over the keys: 500 allocations in 1,000 iterations give 0.5.
    state.counters["allocs_per_key"] = benchmark::Counter(static_cast<double>(allocations) / state.iterations());
}
// Seven repetitions are what produce the "median" row that BudgetReporter looks for.
BENCHMARK(BM_SnippetListenerKey)->Repetitions(7)->ReportAggregatesOnly(true);

// Keeps the usual console table and picks the median row out of it for the closing budget line.
// Both figures stay 0 if no such row arrives.
class BudgetReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.aggregate_name == "median") {
                // The time comes in the run's own unit, so it is rescaled: 1,500 ns times 1e6 /
                // 1e9 is 1.5 µs.
                median_ = run.GetAdjustedRealTime() * benchmark::GetTimeUnitMultiplier(benchmark::kMicrosecond)
                    / benchmark::GetTimeUnitMultiplier(run.time_unit);
                allocs_ = run.counters.count("allocs_per_key") ? run.counters.at("allocs_per_key").value : 0;
            }
        }
    }
    void Finalize() override
    {
        // The base class finishes first, so the budget line ends the output.
        ConsoleReporter::Finalize();
        std::printf("snippet listener per key (1,000 snippets): budget: <= %.1f us, median: %.3f us, "
                    "allocations per key: %.0f (budget 0)\n",
                    budgetMicroseconds, median_, allocs_);
    }

private:
    double median_ = 0;
    double allocs_ = 0;
};

} // namespace

int main(int argc, char** argv)
{
    // Qt picks its platform plugin while QApplication is constructed, so this has to be set
    // before.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    BudgetReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
