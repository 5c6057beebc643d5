// The snippet picker over a snippets file at its size limit (about 52,000 snippets of
// the size people write), offscreen on the in-memory desktop: the picker from the hot
// key's call until painted, a keystroke in its search field until the rows are painted,
// an arrow key and Escape; and the memory the open picker holds over the whole file
// beyond what it holds over a screenful. Each figure ends as one line: its median
// against its budget.

#include "app/App/FloatingPanelController.hpp"
#include "app/Modules/Snippets/SnippetPickerView.hpp"
#include "app/Modules/Snippets/SnippetsModuleRuntime.hpp"
#include "bench/BenchCoordinator.hpp"
#include "bench/FullStore.hpp"
#include "bench/HeldMemory.hpp"
#include "bench/PanelBench.hpp"
#include "bench/WidgetBenchMain.hpp"
#include "core/Storage/TextLimits.hpp"

#include <QApplication>
#include <QLineEdit>
#include <benchmark/benchmark.h>

#include <cstdio>

using namespace qm;
using qm::bench::record;

namespace {

constexpr double openBudgetMs = 100;
constexpr double keyBudgetMs = 50;
// What the open picker may hold for a long list beyond what it holds for a screenful: the
// positions of the rows (tens of bytes a snippet), not a widget per snippet.
constexpr double keptBudgetMiB = 4;

TextSnippet snippet(int i)
{
    TextSnippet s;
    s.id = QUuid::createUuid();
    s.title = QStringLiteral("Reply %1").arg(i);
    s.trigger = QStringLiteral(";r%1").arg(i);
    s.expansion = QStringLiteral("Hello {{clipboard}}, thanks for your note about order %1. Best, Sam").arg(i);
    s.isEnabled = i % 10 != 9;
    s.updatedAt = QDateTime::fromSecsSinceEpoch(1'700'000'000 + i, Qt::UTC);
    return s;
}

class Fixture {
public:
    Fixture()
    {
        PortableStorage storage(desk_.dataFolder());
        full_ = bench::fullestList<TextSnippet>(storage, PortableStorage::snippetsFilename, &snippet,
                                                TextSnippet::leastFileBytes);
        useSnippets(full_);
        desk_.coordinator().setModuleEnabled(true, ModuleID::snippets);
    }
    static Fixture& shared() { return bench::Shared<Fixture>::get(); }
    static void release() { bench::Shared<Fixture>::release(); }

    SnippetsModuleRuntime& runtime() { return desk_.runtime<SnippetsModuleRuntime>(ModuleID::snippets); }
    QWidget* panel() { return runtime().pickerController().panel(); }
    SnippetPickerView* picker() { return panel() ? panel()->findChild<SnippetPickerView*>() : nullptr; }
    const QList<TextSnippet>& full() const { return full_; }
    QString dataFolder() const { return desk_.dataFolder(); }
    std::string count() const { return bench::countText(full_.size()); }

    // The snippets file holds these from now on (the picker reads it as it opens).
    void useSnippets(const QList<TextSnippet>& snippets)
    {
        (void)PortableStorage(desk_.dataFolder()).saveSnippets(snippets);
    }
    void open()
    {
        runtime().triggerPrimaryAction();
        paint();
    }
    void paint() { bench::paintPanel(runtime().pickerController()); }
    void close() { bench::closePanel(runtime().pickerController()); }

private:
    bench::BenchCoordinator desk_;
    QList<TextSnippet> full_;
};

void BM_PickerOpenToPainted(benchmark::State& state)
{
    Fixture& fixture = Fixture::shared();
    for (auto _ : state) {
        record("picker open to painted, " + fixture.count() + " snippets", openBudgetMs, [&] { fixture.open(); });
        fixture.close();
    }
}

// Typing queries letter by letter and erasing them again, each key until the rows are painted.
void typeAndErase(Fixture& fixture, const std::string& figure, int keys)
{
    fixture.open();
    QLineEdit* field = fixture.picker()->searchField();
    const QStringList queries = {QStringLiteral("reply 4"), QStringLiteral("order 123"), QStringLiteral(";r9"),
                                 QStringLiteral("zqx")};
    qsizetype query = 0, position = 0;
    bool erasing = false;
    for (int key = 0; key < keys; ++key) {
        const QString& typed = queries.at(query);
        record(figure, keyBudgetMs, [&] {
            if (erasing)
                bench::pressKey(field, Qt::Key_Backspace);
            else
                bench::pressKey(field, typed.at(position).toUpper().unicode(), typed.mid(position, 1));
            fixture.paint();
        });
        if (!erasing && ++position == typed.size()) {
            erasing = true;
        } else if (erasing && --position == 0) {
            erasing = false;
            query = (query + 1) % queries.size();
        }
    }
    fixture.close();
}

void BM_PickerKeystrokeToPainted(benchmark::State& state)
{
    Fixture& fixture = Fixture::shared();
    for (auto _ : state)
        typeAndErase(fixture, "picker keystroke to painted, " + fixture.count() + " snippets", 60);
}

// The file filled by a few expansions as long as the editor takes: each key reads them whole.
void BM_PickerKeystrokeLongExpansions(benchmark::State& state)
{
    Fixture& fixture = Fixture::shared();
    const QString text = QStringLiteral("Lorem ipsum dolor sit amet, consectetur adipiscing elit. ")
                             .repeated(TextLimits::longText / 57 + 1)
                             .left(TextLimits::longText);
    const QList<TextSnippet> longOnes = bench::fullestList<TextSnippet>(
        PortableStorage(fixture.dataFolder()), PortableStorage::snippetsFilename,
        [&](int i) {
            TextSnippet s = snippet(i);
            s.expansion = text;
            return s;
        },
        TextLimits::longText);
    fixture.useSnippets(longOnes);
    for (auto _ : state)
        typeAndErase(fixture,
                     "picker keystroke to painted, " + bench::countText(longOnes.size()) + " expansions of a MiB",
                     60);
    fixture.useSnippets(fixture.full());
}

// After the file changed (an import, an edit on the settings page) the picker reads it as
// it opens.
void BM_PickerOpenAfterTheFileChanged(benchmark::State& state)
{
    Fixture& fixture = Fixture::shared();
    for (auto _ : state) {
        fixture.useSnippets(fixture.full());
        record("picker open to painted, the file changed since, " + fixture.count() + " snippets (information)", 0,
               [&] { fixture.open(); });
        fixture.close();
    }
}

void BM_PickerArrowToPainted(benchmark::State& state)
{
    Fixture& fixture = Fixture::shared();
    fixture.open();
    QLineEdit* field = fixture.picker()->searchField();
    int i = 0;
    for (auto _ : state) {
        record("picker arrow key to painted, " + fixture.count() + " snippets", keyBudgetMs, [&] {
            bench::pressKey(field, i++ % 3 == 2 ? Qt::Key_Up : Qt::Key_Down);
            fixture.paint();
        });
    }
    fixture.close();
}

void BM_PickerEscape(benchmark::State& state)
{
    Fixture& fixture = Fixture::shared();
    for (auto _ : state) {
        fixture.open();
        QLineEdit* field = fixture.picker()->searchField();
        record("picker Escape handled, " + fixture.count() + " snippets", keyBudgetMs,
               [&] { bench::pressKey(field, Qt::Key_Escape); });
        fixture.close();
    }
}

// What the open picker holds over the whole file, beyond what it holds over a screenful.
void BM_PickerMemory(benchmark::State& state)
{
    Fixture& fixture = Fixture::shared();
    for (auto _ : state) {
        bench::HeldMemory figure{"picker memory, " + fixture.count() + " snippets", keptBudgetMiB};
        for (const bool screenful : {true, false}) {
            fixture.useSnippets(screenful ? fixture.full().first(8) : fixture.full());
            fixture.open(); // read, and anything a first opening loads
            fixture.close();
            (screenful ? figure.screenfulMiB : figure.longListMiB) =
                bench::heldMiB(3, [&] { fixture.runtime().triggerPrimaryAction(); });
        }
        bench::heldMemoryFigures().push_back(figure);
    }
}

BENCHMARK(BM_PickerOpenToPainted)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PickerKeystrokeToPainted)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PickerKeystrokeLongExpansions)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PickerOpenAfterTheFileChanged)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PickerArrowToPainted)->Iterations(60)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PickerEscape)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PickerMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::runWidgetBenchmarks(argc, argv, [] {
        Fixture::release();
        const int over = bench::printMedians() + bench::printHeldMemory();
        return over == 0 ? 0 : 2;
    });
}
