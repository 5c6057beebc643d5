// Clipboard history at 50,000 entries: recording one copy (insert + prune), searching
// for the command palette (limit 5) and reading the control centre's three recent items.
// Each benchmark times every call itself and the program ends with one line per figure:
// its median against its budget.

#include "bench/RandomWords.hpp"
#include "core/Storage/ClipboardDB.hpp"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace qm;

namespace {

// The same number goes to prune() in BM_InsertAndPrune, so the history is already at its limit
// when the inserts begin.
constexpr int kRows = 50'000;

// The samples of one printed line, one per timed call, in milliseconds.
struct Figure {
    double budgetMs = 0; // 0: shown for information, no budget
    std::vector<double> samplesMs;
};
// Keyed by the name that is printed. A std::map leaves its elements in place when others are
// added, so the reference timed() holds stays valid, and the closing table comes out sorted by
// name.
std::map<std::string, Figure>& figures()
{
    static std::map<std::string, Figure> all;
    return all;
}

// Takes a copy because it sorts, so the samples keep their order. An even count averages the
// middle two: 1, 2, 3, 10 gives 2.5. No samples give 0.
double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t mid = v.size() / 2;
    return v.size() % 2 ? v[mid] : (v[mid - 1] + v[mid]) / 2;
}

double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

// Runs body once per benchmark iteration and stores each duration under name, since the library's
// own figure is a mean and the budgets are set against medians.
template <typename F> void timed(benchmark::State& state, const std::string& name, double budgetMs, F&& body)
{
    // The library may call a benchmark function several times while it looks for an iteration
    // count. Those calls share this entry, so the trial runs count towards the median as well.
    Figure& figure = figures()[name];
    figure.budgetMs = budgetMs;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        body();
        const auto end = std::chrono::steady_clock::now();
        figure.samplesMs.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    }
    state.counters["median_ms"] = median(figure.samplesMs);
    if (budgetMs > 0)
        state.counters["budget_ms"] = budgetMs;
}

// Split once and kept, so that composing a text inside a timed body does not pay for the splitting
// again.
const QStringList& vocabulary()
{
    static const QStringList words = QString::fromLatin1("the of and to in is that for it as was with be by on not he "
                                                         "this are or his from at which but have an had they "
                                                         "you were their one all we can her has there been if more "
                                                         "when will would who so no lorem ipsum dolor sit amet "
                                                         "meeting invoice tracking number password reset link address "
                                                         "street berlin paris tokyo function return const "
                                                         "class struct include template error warning build deploy "
                                                         "release commit branch merge review ticket customer")
                                         .split(u' ');
    return words;
}

// The generator is taken by reference, so successive calls continue one random sequence instead of
// repeating the same words.
QString words(QRandomGenerator& random, int count) { return qm::bench::randomWords(random, vocabulary(), count); }

// One shared history: 50,000 entries, mostly short texts, 1% texts of 100 KB, some
// images (with their files), file lists and colours, a few pinned.
class History {
public:
    // The first call builds the whole history, which is slow; main() makes that call before any
    // benchmark runs, so the building is in no figure.
    static History& shared()
    {
        static History history;
        return history;
    }

    ClipboardDB& db() { return *db_; }
    const QString& path() const { return path_; }
    // One clock for building and benchmarking: the build uses seconds 1 to 50,000, so the first
    // row BM_InsertAndPrune adds gets 50,001 and is newer than everything built.
    double nextSecond() { return ++clock_; }

private:
    History()
    {
        // CLIPBOARDDB_BENCH_DIR keeps the built history for a closer look afterwards.
        const QString kept = qEnvironmentVariable("CLIPBOARDDB_BENCH_DIR");
        const QString root = kept.isEmpty() ? dir_.path() : kept;
        const QString blobs = root + QStringLiteral("/clipboard_blobs");
        // Creates the root as well as the blob folder, so it has to come before the database is
        // opened and the image files are written.
        QDir().mkpath(blobs);
        path_ = root + QStringLiteral("/clipboard.sqlite3");
        auto opened = ClipboardDB::open(path_);
        if (!opened.ok()) {
            std::fprintf(stderr, "cannot open: %s\n", qPrintable(opened.error().message));
            std::exit(1);
        }
        db_ = std::move(*opened);

        // A fixed seed gives the same sequence of rolls and texts on every run, which keeps the
        // figures of two runs comparable.
        QRandomGenerator random(2024);
        const QStringList apps = {QStringLiteral("org.gnome.Terminal"), QStringLiteral("firefox"),
                                  QStringLiteral("org.kde.kate"), QStringLiteral("code"),
                                  QStringLiteral("thunderbird")};
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kRows; ++i) {
            ClipboardDB::NewItem item;
            item.createdAt = at(nextSecond());
            item.sourceAppBundleID = apps[random.bounded(apps.size())];
            // Drawn for each row, also where the long-text case below does not use it. For the
            // others, 0 to 4 makes an image, 5 to 7 a file list, 8 and 9 a colour, and the rest
            // short text.
            const int roll = random.bounded(100);
            // Rows 50, 150, 250 and so on: 500 of the 50,000. The row number is added after the
            // cut to 100,000 characters, so it survives and keeps the long texts distinct.
            if (i % 100 == 50) {
                item.text = words(random, 17'000).left(100'000) + QString::number(i);
            } else if (roll < 5) {
                item.kind = ClipboardItemKind::image;
                // Not a real picture, only bytes that differ from row to row; the file and the row
                // get the same ones.
                const QByteArray bytes = QByteArray::number(i) + "-png";
                item.imagePath = blobs + u'/' + QString::number(i) + QStringLiteral(".png");
                QFile file(*item.imagePath);
                file.open(QIODevice::WriteOnly);
                file.write(bytes);
                item.imageData = bytes;
            } else if (roll < 8) {
                item.kind = ClipboardItemKind::files;
                item.fileURLs = {QUrl::fromLocalFile(QStringLiteral("/home/user/Documents/report %1.pdf").arg(i))};
            } else if (roll < 10) {
                item.kind = ClipboardItemKind::color;
                // Six hex digits padded with zeros: 31 becomes #00001f. The text and the colour
                // field hold the same string.
                item.text = item.colorHex = QStringLiteral("#%1").arg(random.bounded(0x1000000), 6, 16, QChar(u'0'));
            } else {
                item.text = words(random, random.bounded(2, 40)) + u' ' + QString::number(i);
            }
            // The target of the "one old entry" search. None of its first word is in the
            // vocabulary, and more than 48,000 newer rows lie above it.
            if (i == 1234)
                item.text = QStringLiteral("the quasar-7731 tracking number");
            // At most 20 rows qualify: 7, 2507, up to 47,507. The kind is tested before the text
            // is dereferenced, because image and file rows are given no text.
            item.isPinned = i % 2500 == 7 && item.kind == ClipboardItemKind::text && item.text->size() < 400;
            if (!db_->insert(item).ok())
                std::exit(1);
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("history of %d entries built in %.1f s (%s trigram index)\n", kRows, seconds,
                    db_->hasTrigramIndex() ? "with" : "without");
    }

    static QDateTime at(double seconds)
    {
        // Counts from a fixed instant, not from the current time: second 1 is 1'700'000'001'000 ms
        // since the epoch.
        return QDateTime::fromMSecsSinceEpoch(1'700'000'000'000LL + static_cast<qint64>(seconds * 1000), Qt::UTC);
    }

    // Declared before db_, so it is destroyed after it: the database is closed before its folder
    // is removed.
    QTemporaryDir dir_;
    QString path_;
    std::unique_ptr<ClipboardDB> db_;
    double clock_ = 0;
};

// Changes the shared history, unlike the other benchmarks. The time covers composing the text as
// well as the two database calls.
void BM_InsertAndPrune(benchmark::State& state)
{
    History& history = History::shared();
    QRandomGenerator random(7);
    int n = 0;
    timed(state, "insert + prune", 1.0, [&] {
        ClipboardDB::NewItem item;
        item.text = words(random, random.bounded(2, 40)) + QStringLiteral(" fresh %1").arg(++n);
        item.sourceAppBundleID = QStringLiteral("org.gnome.Terminal");
        item.createdAt = QDateTime::fromMSecsSinceEpoch(
            1'700'000'000'000LL + static_cast<qint64>(history.nextSecond() * 1000), Qt::UTC);
        // prune() runs only after a successful insert, and both belong to the one sample, as
        // recording a copy needs both.
        if (!history.db().insert(item).ok() || !history.db().prune(kRows).ok())
            state.SkipWithError("insert or prune failed");
    });
}

void BM_RecentThree(benchmark::State& state)
{
    History& history = History::shared();
    timed(state, "three most recent", 0.2, [&] {
        auto recent = history.db().fetchAll(3, 0, true);
        // Fewer than three rows would make the call look cheaper than it is, so that counts as a
        // failure too.
        if (!recent.ok() || recent->size() != 3)
            state.SkipWithError("fetch failed");
        benchmark::DoNotOptimize(recent);
    });
}

// The label is also part of the figure's name, so two cases with the same label would mix their
// samples.
struct SearchCase {
    const char* label;
    const char* query;
    double budgetMs;
};
// The benchmarks pick a case by its index here, and the registrations take their range from the
// array's size, so a new case needs only a new row. A trigram needs three characters, hence no
// budget for the last one.
const SearchCase kSearches[] = {
    {"common words", "tracking number", 10},
    {"rare phrase of common words", "invoice tracking meeting", 10},
    {"one old entry", "quasar-7731", 10},
    {"no match", "zebra crossing", 10},
    {"file path with /", "Documents/report 4242", 10},
    {"single letter", "e", 10},
    {"two letters, no match (no trigram)", "qz", 0},
};

void BM_Search(benchmark::State& state)
{
    const SearchCase& c = kSearches[state.range(0)];
    History& history = History::shared();
    const QString query = QString::fromUtf8(c.query);
    state.SetLabel(c.label);
    timed(state, std::string("search(limit: 5) ") + c.label, c.budgetMs, [&] {
        auto found = history.db().search(query, 5);
        if (!found.ok())
            state.SkipWithError("search failed");
        benchmark::DoNotOptimize(found);
    });
}

// The same query as plain LIKE over every row, without the trigram index: the figure
// that made the index necessary.
void BM_SearchLikeOnly(benchmark::State& state)
{
    const SearchCase& c = kSearches[state.range(0)];
    History& history = History::shared();
    state.SetLabel(c.label);
    sqlite3* handle = nullptr;
    // A second, read-only connection to the file that History still holds open.
    sqlite3_open_v2(history.path().toUtf8().constData(), &handle, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(handle,
                       "SELECT id, kind, text_content, image_path, file_urls_json, color_hex, source_app_bundle_id, "
                       "created_at, is_pinned, content_hash FROM clipboard_items WHERE "
                       "LOWER(COALESCE(text_content, '')) LIKE LOWER(?1) ESCAPE '\\' "
                       "OR LOWER(COALESCE(color_hex, '')) LIKE LOWER(?1) ESCAPE '\\' "
                       "OR LOWER(COALESCE(file_urls_json, '')) LIKE LOWER(?1) ESCAPE '\\' "
                       "OR LOWER(COALESCE(source_app_bundle_id, '')) LIKE LOWER(?1) ESCAPE '\\' "
                       "ORDER BY is_pinned DESC, created_at DESC LIMIT 5;",
                       -1, &statement, nullptr);
    // "tracking number" becomes %tracking number%, so it matches only where the words stand
    // together in this order.
    const std::string pattern = std::string("%") + c.query + "%"; // the cases hold no LIKE wildcards
    timed(state, std::string("LIKE only, no index: ") + c.label, 0, [&] {
        // SQLite refuses to bind to a statement that has been stepped and not reset, so this comes
        // before the bind in every iteration.
        sqlite3_reset(statement);
        sqlite3_bind_text(statement, 1, pattern.c_str(), -1, SQLITE_TRANSIENT);
        int rows = 0;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            // Reads all ten selected columns, so that fetching their text is part of the time; the
            // bound must follow the SELECT list.
            for (int col = 0; col < 10; ++col)
                benchmark::DoNotOptimize(sqlite3_column_text(statement, col));
            ++rows;
        }
        benchmark::DoNotOptimize(rows);
    });
    // The statement goes before its connection, as close_v2 would otherwise keep the connection
    // alive until the statement is finalized.
    sqlite3_finalize(statement);
    sqlite3_close_v2(handle);
}

BENCHMARK(BM_RecentThree)->Unit(benchmark::kMicrosecond)->MinTime(0.5);
BENCHMARK(BM_Search)->DenseRange(0, std::size(kSearches) - 1)->Unit(benchmark::kMillisecond)->MinTime(0.5);
// A fixed five iterations, since each one goes through the whole table.
BENCHMARK(BM_SearchLikeOnly)->DenseRange(0, std::size(kSearches) - 1)->Unit(benchmark::kMillisecond)->Iterations(5);
// Registered last because it adds and prunes rows: in the default order, the searches before it
// see the history as it was built.
BENCHMARK(BM_InsertAndPrune)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // Checked before the history is built, so a mistyped option ends the program at once.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    History::shared();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::printf("\n%-55s %12s %12s %12s\n", "figure", "median", "p95", "budget");
    // Only benchmarks that ran have an entry, so a filter on the command line shortens this table
    // too.
    for (const auto& [name, figure] : figures()) {
        const double med = median(figure.samplesMs);
        char budget[32] = "-";
        if (figure.budgetMs > 0)
            std::snprintf(budget, sizeof budget, "<= %.1f ms", figure.budgetMs);
        // A median equal to its budget still passes. The verdict is only printed; the exit code
        // stays 0.
        std::printf("%-55s %9.3f ms %9.3f ms %12s%s\n", name.c_str(), med, percentile(figure.samplesMs, 0.95), budget,
                    figure.budgetMs > 0 ? (med <= figure.budgetMs ? "  ok" : "  OVER BUDGET") : "");
    }
    return 0;
}
