// The quick-link launcher and the application index, offscreen on the in-memory desktop:
// a keystroke in the launcher's filter until its rows are painted (1,000 links of every
// kind, 50 of them applications of the index), the launcher's first paint after it opens,
// and the index of 2,000 desktop entries read from disk. Ends with one line per figure:
// median and p99 against the budget.

#include "app/App/AppCoordinator.hpp"
#include "app/Modules/ModuleFactories.hpp"
#include "app/Modules/QuickLink/QuickLinkLauncherView.hpp"
#include "app/Modules/QuickLink/QuickLinkModuleRuntime.hpp"
#include "core/Engines/DesktopEntryIndex.hpp"
#include "core/Storage/PortableStorage.hpp"
#include "platform/fake/FakeFileDialogs.hpp"
#include "platform/fake/FakePlatform.hpp"
#include "tests/support/ProgramDependencies.hpp"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "bench/WidgetBenchMain.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

using namespace qm;
using namespace qm::bench;

namespace {

// Runs three benchmarks over one shared fixture, which writes its links and desktop entries into a
// temporary folder before it builds the coordinator on top of them. Each benchmark hands the step
// it times to record() under a text label and keeps its own bookkeeping outside that step. Two of
// them then use the same label to fetch their samples for a median counter, so the label has to
// match in both places. The figures are printed by the callback that main passes in.
constexpr int kLinks = 1000;
constexpr int kApplications = 50;
constexpr int kIndexEntries = 2000;

void write(const QString& path, const QByteArray& contents)
{
    // QFile::open does not create missing parent folders, so the path is made first.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // A file that cannot be opened is silently left out; for the index entries, the size check in
    // BM_IndexBuild would show it.
    if (file.open(QIODevice::WriteOnly))
        file.write(contents);
}

// An entry of the size and shape real ones have: a name in many languages, keywords, actions.
QByteArray entryText(int i)
{
    QByteArray text = "[Desktop Entry]\nType=Application\nName=Application " + QByteArray::number(i) + "\n";
    for (const char* language : {"de", "fr", "es", "it", "ja", "zh_CN", "ru", "pt_BR", "ar", "ko"})
        text += "Name[" + QByteArray(language) + "]=Anwendung " + QByteArray::number(i) + "\n";
    // The action group repeats Name and Exec, so a reader of the entry has to tell the groups
    // apart to keep the application's own values.
    text += "Comment=Does useful things number " + QByteArray::number(i) + "\nExec=/usr/bin/app" + QByteArray::number(i)
        + " %U\nIcon=app" + QByteArray::number(i) + "\nTerminal=false\nCategories=Utility;Office;\n"
        + "Keywords=one;two;three;\nMimeType=text/plain;image/png;\nStartupNotify=true\n"
        + "[Desktop Action new]\nName=New Window\nExec=/usr/bin/app" + QByteArray::number(i) + " --new\n";
    return text;
}

class Fixture {
public:
    static Fixture& shared()
    {
        // Built on the first call, which comes from inside a benchmark, and then reused, so the
        // files are written once per run.
        static Fixture fixture;
        return fixture;
    }
    AppCoordinator& coordinator() { return *coordinator_; }
    QuickLinkModuleRuntime& runtime()
    {
        // The cast is unchecked: it relies on the runtime factory set in the constructor, which
        // makes a runtime for this module id.
        return static_cast<QuickLinkModuleRuntime&>(coordinator_->runtime(ModuleID::quicklink));
    }
    // Lies outside the data home set below, so these 2,000 entries stay apart from the 50 that the
    // launcher's links name.
    QString indexFolder() const { return dir_.filePath(QStringLiteral("index/applications")); }

private:
    Fixture()
    {
        const QString data = dir_.filePath(QStringLiteral("data"));
        // The variables are set before the coordinator exists, so whatever it looks up through
        // them lands in the temporary folder.
        qputenv("XDG_DATA_HOME", QFile::encodeName(data));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir_.filePath(QStringLiteral("config"))));
        // This folder is never created, which keeps the applications installed on the machine out
        // of the measurement.
        qputenv("XDG_DATA_DIRS", QFile::encodeName(dir_.filePath(QStringLiteral("none"))));
        for (int i = 0; i < kApplications; ++i)
            write(data + QStringLiteral("/applications/App%1.desktop").arg(i), entryText(i));
        for (int i = 0; i < kIndexEntries; ++i)
            write(indexFolder() + QStringLiteral("/org.example.App%1.desktop").arg(i), entryText(i));
        const QString files = dir_.filePath(QStringLiteral("files"));
        QDir().mkpath(files);

        QList<QuickLinkItem> links;
        for (int i = 0; i < kLinks; ++i) {
            QuickLinkItem item;
            item.id = QUuid::createUuid();
            // Multiples of 7 get "wiki" and the rest "docs": 143 links against 857, so the two
            // queries narrow the list very differently.
            item.title =
                QStringLiteral("Link %1 %2").arg(i).arg(i % 7 ? QStringLiteral("docs") : QStringLiteral("wiki"));
            item.category = QStringLiteral("Category %1").arg(i % 12);
            item.iconName = QStringLiteral("link");
            item.updatedAt = QDateTime::currentDateTimeUtc();
            // The last digit of i picks the kind of target: 100 links each for a query address, a
            // file and an application, and 700 plain web pages.
            switch (i % 10) {
            case 0:
                item.target = QStringLiteral("https://search.example.org/?q={query}&n=%1").arg(i);
                break;
            case 1:
                item.target = files + QStringLiteral("/file%1.txt").arg(i);
                // Every second file link has a file behind it: i = 1 and 21 do, i = 11 and 31 do
                // not, so existing and missing targets both occur.
                if (i % 20 == 1)
                    write(item.target, "x");
                break;
            case 2:
                // i ends in 2 here, so i % 50 gives 2, 12, 22, 32 or 42, and the hundred links
                // share those five entries.
                item.target = QStringLiteral("App%1.desktop").arg(i % kApplications);
                break;
            default:
                item.target = QStringLiteral("https://site%1.example.org/page").arg(i);
            }
            links << item;
        }
        const QString base = dir_.filePath(QStringLiteral("Quillmoor"));
        (void)PortableStorage(base).saveQuickLinks(links);

        AppCoordinator::Dependencies d = test::programDependencies(
            base, {.fileDialogs = std::make_unique<FakeFileDialogs>(), .platform = makeFakePlatform().services});
        // Other modules get no runtime, which leaves their work out of the figures.
        d.runtimeFactory = [](ModuleID id, ModuleContext& context) -> std::unique_ptr<ModuleRuntimeProtocol> {
            return id == ModuleID::quicklink ? makeModuleRuntime(id, context) : nullptr;
        };
        coordinator_ = std::make_unique<AppCoordinator>(std::move(d));
    }

    // Declared before the coordinator and therefore destroyed after it, so the folder outlives
    // everything that uses it.
    QTemporaryDir dir_;
    std::unique_ptr<AppCoordinator> coordinator_;
};

void press(QWidget* target, int key, const QString& text)
{
    // sendEvent delivers synchronously and does not take ownership, so both events can live on the
    // stack; no window focus is needed.
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &up);
}

std::unique_ptr<QuickLinkLauncherView> openLauncher(QuickLinkModuleRuntime& runtime, AppCoordinator& coordinator)
{
    // The store and inspector outlive each view, so what an earlier benchmark left in them is
    // reset here; BM_LauncherOpen counts this work in its time.
    runtime.store().reload();
    runtime.store().setSearchQuery(QString());
    runtime.inspector().clear();
    auto view = std::make_unique<QuickLinkLauncherView>(
        runtime.store(), runtime.inspector(), coordinator.localization(), coordinator.toastManager(),
        [](const QuickLinkItem&, const std::optional<QString>&) {}, [] {});
    view->show();
    return view;
}

void BM_LauncherKeystroke(benchmark::State& state)
{
    Fixture& fixture = Fixture::shared();
    auto view = openLauncher(fixture.runtime(), fixture.coordinator());
    // Paints once before the loop, so the first key's sample does not include the view's first
    // paint.
    view->repaint();
    const QStringList queries = {QStringLiteral("docs"), QStringLiteral("link 9"), QStringLiteral("category 1"),
                                 QStringLiteral("app"),  QStringLiteral("wiki"),   QStringLiteral("zqxj")};
    qsizetype queryIndex = 0;
    qsizetype position = 0;
    bool erasing = false;
    QLineEdit* field = view->filterField();
    for (auto _ : state) {
        const QString& query = queries.at(queryIndex);
        record("launcher keystroke to painted, 1,000 links", 16.0, [&] {
            // Qt's codes for letters, digits and space equal the upper-case character codes, so
            // 'd' becomes Qt::Key_D, while the text passed along keeps the lower case that is
            // typed.
            if (!erasing)
                press(field, query.at(position).toUpper().unicode(), query.mid(position, 1));
            else
                press(field, Qt::Key_Backspace, QString());
            // repaint() paints before it returns; update() would only schedule the paint, and the
            // sample would miss it.
            view->repaint();
        });
        // Only one of the two branches moves position per pass. For "docs" it climbs from 0 to 4
        // over four keys, then four backspaces bring it back to 0 and the next query starts; all
        // six queries take 62 passes.
        if (!erasing && ++position == query.size())
            erasing = true;
        else if (erasing && --position == 0) {
            erasing = false;
            queryIndex = (queryIndex + 1) % queries.size();
        }
    }
    state.counters["median_ms"] = median(figures()["launcher keystroke to painted, 1,000 links"].samplesMs);
    state.counters["budget_ms"] = 16.0;
}

void BM_LauncherOpen(benchmark::State& state)
{
    Fixture& fixture = Fixture::shared();
    for (auto _ : state) {
        // Declared outside the timed step, so destroying the view at the end of the pass is not
        // part of the sample.
        std::unique_ptr<QuickLinkLauncherView> view;
        record("launcher open to painted (information)", 0, [&] {
            view = openLauncher(fixture.runtime(), fixture.coordinator());
            view->repaint();
        });
    }
}

void BM_IndexBuild(benchmark::State& state)
{
    DesktopEntryIndex index({Fixture::shared().indexFolder()});
    for (auto _ : state) {
        record("index of 2,000 desktop entries built", 50.0, [&] { index.refresh(); });
        // Checked outside the timed step: a refresh that found fewer entries would look fast, so
        // it is reported as an error instead.
        if (index.size() != kIndexEntries)
            state.SkipWithError("entries missing");
    }
    state.counters["median_ms"] = median(figures()["index of 2,000 desktop entries built"].samplesMs);
    state.counters["budget_ms"] = 50.0;
}

// Fixed iteration counts keep the library from choosing its own, so each run gathers the same
// number of samples; 400 keys go through the query list a little over six times.
BENCHMARK(BM_LauncherKeystroke)->Iterations(400)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LauncherOpen)->Iterations(30)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IndexBuild)->Iterations(30)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return qm::bench::runWidgetBenchmarks(argc, argv, [] {
        qm::bench::printFigures("median");
        // The callback returns 0 whatever the figures are, so a missed budget shows in the printed
        // lines and not in this value.
        return 0;
    });
}
