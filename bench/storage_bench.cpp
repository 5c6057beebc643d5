// Load + save round trips of the JSON file store and backup imports, against their budgets
// (the "budget_us" counter beside each figure). Each save includes the flush to disk, whose wait is the
// difference between the Time and the CPU columns: on a busy disk it alone can take most of
// a budget. The "min" row shows the figure with the least interference from other work on
// the machine.
#include "core/Storage/BackgroundClose.hpp"
#include "core/Storage/IsoDate.hpp"
#include "core/Storage/PortableStorage.hpp"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <variant>

namespace {

double minimum(const std::vector<double>& values) { return *std::min_element(values.begin(), values.end()); }

void BM_AppSettingsLoadSave(benchmark::State& state)
{
    QTemporaryDir dir;
    qm::PortableStorage storage(dir.path());
    (void)storage.saveAppSettings(qm::AppSettings());
    for (auto _ : state) {
        qm::AppSettings settings = storage.loadAppSettings();
        settings.tesselGridRows = settings.tesselGridRows == 6 ? 7 : 6;
        if (storage.saveAppSettings(settings))
            state.SkipWithError("save failed");
    }
    state.counters["budget_us"] = 1000;
}
BENCHMARK(BM_AppSettingsLoadSave)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(7)
    ->ComputeStatistics("min", minimum)
    ->ReportAggregatesOnly(true);

void BM_QuickLinks1000LoadSave(benchmark::State& state)
{
    QTemporaryDir dir;
    qm::PortableStorage storage(dir.path());
    QList<qm::QuickLinkItem> items;
    for (int i = 0; i < 1000; ++i) {
        qm::QuickLinkItem item;
        item.id = QUuid::createUuid();
        item.title = QStringLiteral("Link number %1").arg(i);
        item.target = QStringLiteral("https://example.org/search?q={query}&page=%1").arg(i);
        item.iconName = QStringLiteral("link");
        item.category = QStringLiteral("Web");
        item.isSearchTemplate = i % 2 == 0;
        if (i % 10 == 0)
            item.hotkey = QStringLiteral("⌃⌥%1").arg(i % 10);
        item.updatedAt = qm::IsoDate::nowUtc();
        items.append(item);
    }
    (void)storage.saveQuickLinks(items);
    double releaseUs = 0;
    for (auto _ : state) {
        QList<qm::QuickLinkItem> loaded = storage.loadQuickLinks();
        if (loaded.size() != 1000)
            state.SkipWithError("load gave the defaults");
        loaded.first().title = loaded.first().title + QLatin1Char('x');
        if (storage.saveQuickLinks(loaded))
            state.SkipWithError("save failed");
        // The replaced file is let go beside the caller, as the time between a user's edits
        // lets it go; shown apart ("release_us"), outside the budget.
        state.PauseTiming();
        const auto released = std::chrono::steady_clock::now();
        qm::BackgroundClose::waitForDone();
        releaseUs += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - released).count();
        state.ResumeTiming();
    }
    state.counters["budget_us"] = 10000;
    state.counters["release_us"] = benchmark::Counter(releaseUs, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_QuickLinks1000LoadSave)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(7)
    ->ComputeStatistics("min", minimum)
    ->ReportAggregatesOnly(true);

// A backup of nothing but open brackets (63 MB, under the 64 MB limit) is refused at the
// bracket past the nesting limit: the cost is reading the file, not building 63 million
// arrays.
void BM_BracketBackupRefused(benchmark::State& state)
{
    QTemporaryDir dir;
    const qm::PortableStorage storage(dir.filePath(QStringLiteral("Quillmoor")));
    const QString path = dir.filePath(QStringLiteral("brackets.quillmoor-backup.json"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray(63 * 1024 * 1024, '[')) != 63 * 1024 * 1024)
            state.SkipWithError("could not write the backup");
    }
    for (auto _ : state) {
        if (!std::holds_alternative<qm::StorageError>(storage.prepareImport(path)))
            state.SkipWithError("a file of brackets was taken");
    }
    state.counters["budget_us"] = 500000;
}
BENCHMARK(BM_BracketBackupRefused)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ComputeStatistics("min", minimum)
    ->ReportAggregatesOnly(true);

// A 10 MB backup (notes and snippets of long texts): the part of an import that runs on
// the UI thread, renaming the nine staged files into place, flushes included. Reading,
// checking and writing them out runs on a pool thread before (BM_TenMegabyteImportPrepared).
std::optional<QString> tenMegabyteBackup(const QString& folder)
{
    qm::PortableStorage source(folder + QStringLiteral("/source"));
    QList<qm::QuickNotePage> pages = qm::QuickNotePage::defaultPages();
    for (qm::QuickNotePage& page : pages)
        page.content = QString(1000 * 1000, QLatin1Char('n'));
    (void)source.saveQuickNotes(pages);
    QList<qm::TextSnippet> snippets;
    for (int i = 0; i < 3; ++i) {
        qm::TextSnippet snippet = qm::TextSnippet::defaultSnippets().first();
        snippet.id = QUuid::createUuid();
        snippet.trigger = QStringLiteral(";long%1").arg(i);
        snippet.expansion = QString(1000 * 1000, QLatin1Char('s'));
        snippets.append(snippet);
    }
    (void)source.saveSnippets(snippets);
    const auto exported = source.exportBackup(source.loadAppSettings(), folder + QStringLiteral("/ten.quillmoor-backup.json"));
    if (const auto* path = std::get_if<QString>(&exported))
        return *path;
    return std::nullopt;
}

void BM_TenMegabyteImportPrepared(benchmark::State& state)
{
    QTemporaryDir dir;
    const auto backup = tenMegabyteBackup(dir.path());
    const qm::PortableStorage storage(dir.filePath(QStringLiteral("Quillmoor")));
    if (!backup || QFileInfo(*backup).size() < 10 * 1000 * 1000)
        state.SkipWithError("no 10 MB backup");
    for (auto _ : state) {
        if (!backup
            || !std::holds_alternative<qm::PortableStorage::PreparedImport>(storage.prepareImport(*backup)))
            state.SkipWithError("the backup was refused");
    }
}
BENCHMARK(BM_TenMegabyteImportPrepared)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ComputeStatistics("min", minimum)
    ->ReportAggregatesOnly(true);

void BM_TenMegabyteImportOnTheUIThread(benchmark::State& state)
{
    QTemporaryDir dir;
    const auto backup = tenMegabyteBackup(dir.path());
    qm::PortableStorage storage(dir.filePath(QStringLiteral("Quillmoor")));
    for (auto _ : state) {
        state.PauseTiming();
        auto prepared = backup ? storage.prepareImport(*backup)
                               : qm::StorageResult<qm::PortableStorage::PreparedImport>(
                                     qm::StorageError{qm::StorageError::Kind::write, {}, std::nullopt});
        state.ResumeTiming();
        auto* ready = std::get_if<qm::PortableStorage::PreparedImport>(&prepared);
        if (!ready || !std::holds_alternative<qm::QuillmoorBackup>(storage.commitImport(std::move(*ready))))
            state.SkipWithError("the import failed");
    }
    state.counters["budget_us"] = 100000;
}
BENCHMARK(BM_TenMegabyteImportOnTheUIThread)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ComputeStatistics("min", minimum)
    ->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
