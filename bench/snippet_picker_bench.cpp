// The snippet picker over a snippets file at its size limit (about 52,000 snippets of
// the size people write), offscreen on the in-memory desktop: the picker from the hot
// key's call until painted (also right after the file changed), a keystroke in its search
// field until the rows are painted (also over a file of a few expansions of a mebibyte),
// an arrow key and Escape; and the memory the open picker holds over the whole file beyond
// what it holds over a screenful. Each figure ends as one line: its median against its
// budget.

#include "app/Modules/Snippets/SnippetPickerView.hpp"
#include "app/Modules/Snippets/SnippetsModuleRuntime.hpp"
#include "bench/BenchCoordinator.hpp"
#include "bench/FullStore.hpp"
#include "bench/HeldMemory.hpp"
#include "bench/ListItems.hpp"
#include "bench/PanelBench.hpp"
#include "core/Storage/TextLimits.hpp"

#include <QLineEdit>
#include <benchmark/benchmark.h>

using namespace qm;
using namespace qm::bench;

namespace {

class Fixture {
public:
    Fixture()
    {
        full_ = bench::fullestList<TextSnippet>(PortableStorage(desk_.dataFolder()), PortableStorage::snippetsFilename,
                                                &bench::snippet, TextSnippet::leastFileBytes);
        useSnippets(full_);
        desk_.coordinator().setModuleEnabled(true, ModuleID::snippets);
        panel.show = [this] { runtime().triggerPrimaryAction(); };
        panel.controller = [this]() -> FloatingPanelController& { return runtime().pickerController(); };
        panel.file = PortableStorage(desk_.dataFolder()).filePath(PortableStorage::snippetsFilename);
        panel.fill = [this](bool screenful) { useSnippets(screenful ? full_.first(8) : full_); };
    }
    static Fixture& shared() { return bench::Shared<Fixture>::get(); }

    SnippetsModuleRuntime& runtime() { return desk_.runtime<SnippetsModuleRuntime>(ModuleID::snippets); }
    SnippetPickerView* picker() { return panel.controller().panel()->findChild<SnippetPickerView*>(); }
    std::string count() const { return bench::countText(full_.size()); }
    const QList<TextSnippet>& full() const { return full_; }
    QString dataFolder() const { return desk_.dataFolder(); }
    // The snippets file holds these from now on.
    void useSnippets(const QList<TextSnippet>& snippets)
    {
        (void)PortableStorage(desk_.dataFolder()).saveSnippets(snippets);
    }

    bench::ListPanel panel;

private:
    bench::BenchCoordinator desk_;
    QList<TextSnippet> full_;
};

// Typing queries letter by letter and erasing them again, each key until the rows are painted.
void typeAndErase(Fixture& fixture, const std::string& figure, int keys)
{
    fixture.panel.open();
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
            fixture.panel.paint();
        });
        if (!erasing && ++position == typed.size()) {
            erasing = true;
        } else if (erasing && --position == 0) {
            erasing = false;
            query = (query + 1) % queries.size();
        }
    }
    fixture.panel.close();
}

void BM_PickerOpenToPainted(benchmark::State& state)
{
    Fixture& fixture = Fixture::shared();
    for (auto _ : state)
        bench::timeOpenings(fixture.panel, "picker open to painted, " + fixture.count() + " snippets", openBudgetMs,
                            20);
}

// After the file changed (an import, an edit on the settings page) it is read again, beside
// the UI thread: the picker opens with the list in memory meanwhile.
void BM_PickerOpenAfterTheFileChanged(benchmark::State& state)
{
    Fixture& fixture = Fixture::shared();
    for (auto _ : state) {
        for (int i = 0; i < 5; ++i) {
            fixture.useSnippets(fixture.full());
            bench::timeOpenings(fixture.panel,
                                "picker open to painted, the file changed since, " + fixture.count() + " snippets",
                                openBudgetMs, 1);
        }
    }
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
            TextSnippet s = bench::snippet(i);
            s.expansion = text;
            return s;
        },
        TextLimits::longText);
    fixture.useSnippets(longOnes);
    for (auto _ : state)
        typeAndErase(fixture,
                     "picker keystroke to painted, " + bench::countText(longOnes.size()) + " expansions of a MiB", 60);
    fixture.useSnippets(fixture.full());
}

void BM_PickerArrowToPainted(benchmark::State& state)
{
    Fixture& fixture = Fixture::shared();
    fixture.panel.open();
    QLineEdit* field = fixture.picker()->searchField();
    int i = 0;
    for (auto _ : state) {
        record("picker arrow key to painted, " + fixture.count() + " snippets", keyBudgetMs, [&] {
            bench::pressKey(field, i++ % 3 == 2 ? Qt::Key_Up : Qt::Key_Down);
            fixture.panel.paint();
        });
    }
    fixture.panel.close();
}

void BM_PickerEscape(benchmark::State& state)
{
    Fixture& fixture = Fixture::shared();
    for (auto _ : state) {
        fixture.panel.open();
        QLineEdit* field = fixture.picker()->searchField();
        record("picker Escape handled, " + fixture.count() + " snippets", keyBudgetMs,
               [&] { bench::pressKey(field, Qt::Key_Escape); });
        fixture.panel.close();
    }
}

void BM_PickerMemory(benchmark::State& state)
{
    Fixture& fixture = Fixture::shared();
    for (auto _ : state)
        bench::measureHeldMemory(fixture.panel, "picker memory, " + fixture.count() + " snippets", heldBudgetMiB);
}

BENCHMARK(BM_PickerOpenToPainted)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PickerOpenAfterTheFileChanged)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PickerKeystrokeToPainted)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PickerKeystrokeLongExpansions)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PickerArrowToPainted)->Iterations(60)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PickerEscape)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PickerMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return bench::runListBenchmarks<Fixture>(argc, argv); }
