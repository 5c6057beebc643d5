// The command palette over the user's own long lists, each store filled to its own file
// limit (about 52,000 snippets, 24,000 quick links, 24,000 workspaces, 6,000 Tessel
// presets, seven note pages of a million characters each), then all of them at once, and
// over an empty profile, offscreen on the in-memory desktop. Each figure runs from the
// action to what it brings painted: a key until the palette lists that query's rows and
// has painted them (the match runs beside the UI thread), within 50 ms at the 90th
// percentile, the first key after an opening too; the palette opened within 100 ms, and
// opened for the first time after a start (each in a process of its own) within 100 ms at
// the 90th percentile; Escape after a palette over full notes closes it within its fade and
// 50 ms more. The resident memory the open palette adds, and what it keeps once closed, are
// shown for information.

#include "app/App/AppCoordinator.hpp"
#include "bench/BenchCoordinator.hpp"
#include "bench/PaletteBench.hpp"
#include "bench/RandomWords.hpp"
#include "bench/WidgetBenchMain.hpp"
#include "core/Modules/ModuleRegistry.hpp"
#include "core/Storage/PortableStorage.hpp"
#include "core/Storage/TextLimits.hpp"
#include "platform/FreedMemory.hpp"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QRandomGenerator>
#include <benchmark/benchmark.h>

#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <utility>

using namespace qm;
using qm::bench::record;

namespace {

constexpr double openBudgetMs = 100;
constexpr double keyBudgetMs = 50;
// The panel fades out for 140 ms; what Escape costs beside that.
constexpr double escapeBudgetMs = 140 + 50;

const QStringList& vocabulary() { return bench::workWords(); }

QString words(QRandomGenerator& random, int count) { return bench::randomWords(random, vocabulary(), count); }

QDateTime stamp() { return QDateTime(QDate(2025, 3, 14), QTime(9, 26, 53), Qt::UTC); }

TextSnippet snippet(QRandomGenerator& random, int i)
{
    TextSnippet made;
    made.id = QUuid::createUuid();
    made.title = words(random, 3);
    made.trigger = QStringLiteral(";s%1").arg(i);
    made.expansion = words(random, 9);
    made.isEnabled = true;
    made.updatedAt = stamp();
    return made;
}

QuickLinkItem quickLink(QRandomGenerator& random, int i)
{
    QuickLinkItem made;
    made.id = QUuid::createUuid();
    made.title = words(random, 3);
    made.target = QStringLiteral("https://%1.example.org/%2/%3").arg(vocabulary()[i % vocabulary().size()])
                      .arg(words(random, 3).replace(u' ', u'/'))
                      .arg(i);
    made.iconName = QStringLiteral("link");
    made.category = vocabulary()[random.bounded(vocabulary().size())];
    made.updatedAt = stamp();
    return made;
}

WorkspaceProfile workspace(QRandomGenerator& random, int i)
{
    WorkspaceProfile made;
    made.id = QUuid::createUuid();
    made.name = words(random, 2) + QStringLiteral(" %1").arg(i);
    made.apps = {QStringLiteral("org.gnome.TextEditor")};
    made.urls = {QStringLiteral("https://%1.example.org/").arg(vocabulary()[i % vocabulary().size()])};
    made.updatedAt = stamp();
    return made;
}

TesselPreset preset(QRandomGenerator& random, int i)
{
    TesselPreset made;
    made.id = QUuid::createUuid();
    made.name = words(random, 1) + QStringLiteral(" %1").arg(i);
    made.col = i % 4;
    made.colSpan = 1;
    made.rowSpan = 1;
    made.totalCols = 4;
    made.totalRows = 2;
    made.updatedAt = stamp();
    return made;
}

template <typename Record>
using Save = std::optional<StorageError> (PortableStorage::*)(const QList<Record>&);

// As many records as the store's file holds: a thousand written tell the size of one.
template <typename Record>
void fill(const QString& folder, const QString& file, Record (*make)(QRandomGenerator&, int), Save<Record> save,
          const char* name)
{
    QRandomGenerator random(7);
    PortableStorage storage(folder);
    QList<Record> all;
    for (int i = 0; i < 1000; ++i)
        all << make(random, i);
    (void)(storage.*save)(all);
    const qint64 thousand = QFileInfo(storage.filePath(file)).size();
    const qint64 count = PortableStorage::fileSizeLimit(file) * 1000 / std::max<qint64>(thousand, 1) * 98 / 100;
    for (qint64 i = all.size(); i < count; ++i)
        all << make(random, static_cast<int>(i));
    if ((storage.*save)(all))
        qFatal("the store does not take %lld records", static_cast<long long>(all.size()));
    std::printf("%s: %lld\n", name, static_cast<long long>(all.size()));
}

struct Store {
    const char* name;
    std::function<void(const QString& folder)> seed;
    QString keys; // typed one at a time, then erased
};

void seedSnippets(const QString& folder)
{
    fill(folder, PortableStorage::snippetsFilename, snippet, &PortableStorage::saveSnippets, "snippets");
}

void seedLinks(const QString& folder)
{
    fill(folder, PortableStorage::quickLinksFilename, quickLink, &PortableStorage::saveQuickLinks, "quick links");
}

void seedWorkspaces(const QString& folder)
{
    fill(folder, PortableStorage::workspacesFilename, workspace, &PortableStorage::saveWorkspaces, "workspaces");
}

void seedPresets(const QString& folder)
{
    fill(folder, PortableStorage::tesselPresetsFilename, preset, &PortableStorage::saveTesselPresets,
         "Tessel presets");
}

void seedNotes(const QString& folder)
{
    QRandomGenerator random(3);
    QString text;
    while (text.size() < TextLimits::longText)
        text += words(random, 10) + u'\n';
    text.truncate(TextLimits::longText);
    QList<QuickNotePage> pages = QuickNotePage::defaultPages();
    for (QuickNotePage& page : pages)
        page.content = text;
    if (PortableStorage(folder).saveQuickNotes(pages))
        qFatal("the notes file does not take seven full pages");
}

// The user's files were written long before the palette opens.
void writtenLongAgo(const QString& folder)
{
    const QDateTime past = QDateTime::currentDateTimeUtc().addSecs(-3600);
    for (const QFileInfo& entry : QDir(folder).entryInfoList(QDir::Files)) {
        QFile file(entry.filePath());
        if (!file.open(QIODevice::ReadWrite) || !file.setFileTime(past, QFileDevice::FileModificationTime))
            qFatal("cannot date %s", qPrintable(entry.filePath()));
    }
}

const std::array<Store, 7>& stores()
{
    static const std::array<Store, 7> all = {
        Store{"snippets", seedSnippets, QStringLiteral("meeting")},
        Store{"quick links", seedLinks, QStringLiteral("berlin")},
        Store{"workspaces", seedWorkspaces, QStringLiteral("review")},
        Store{"Tessel presets", seedPresets, QStringLiteral("draft")},
        Store{"seven full notes", seedNotes, QStringLiteral("note")},
        Store{"all of them",
              [](const QString& folder) {
                  seedSnippets(folder);
                  seedLinks(folder);
                  seedWorkspaces(folder);
                  seedPresets(folder);
                  seedNotes(folder);
              },
              QStringLiteral("travel")},
        Store{"an empty profile", [](const QString&) { }, QStringLiteral("travel")},
    };
    return all;
}

int keyOf(QChar letter) { return letter.isLetter() ? Qt::Key_A + (letter.toLower().unicode() - u'a') : Qt::Key_Space; }

using bench::Palette;

// The program started over the store's files, every module on.
void startEverything(AppCoordinator& coordinator)
{
    coordinator.moduleRegistry().enableAll();
    coordinator.startEnabledModules();
    QApplication::processEvents();
}

void BM_PaletteOverAStoreAtItsLimit(benchmark::State& state)
{
    const Store& store = stores().at(state.range(0));
    bench::BenchCoordinator desk([&store](const QString& folder) {
        store.seed(folder);
        writtenLongAgo(folder);
    });
    AppCoordinator& coordinator = desk.coordinator();
    startEverything(coordinator);

    Palette palette(coordinator);
    const std::string of = std::string(", ") + store.name;
    FreedMemory::returnNow();
    const double before = bench::residentMiB();
    bool first = true;
    for (auto _ : state) {
        record("palette opened to painted" + of, openBudgetMs, [&] { palette.open(coordinator); });
        QApplication::processEvents();
        for (qsizetype i = 0; i < store.keys.size(); ++i) {
            const QChar letter = store.keys.at(i);
            bench::recordAgainstP90(std::string(i == 0 ? "palette: the first key after opening to its rows painted"
                                                       : "palette: a key to its rows painted") + of,
                                    keyBudgetMs, [&] { palette.press(keyOf(letter), QString(letter)); });
        }
        for (qsizetype i = 0; i < store.keys.size(); ++i) {
            bench::recordAgainstP90("palette: a key to its rows painted" + of, keyBudgetMs,
                                    [&] { palette.press(Qt::Key_Backspace); });
        }
        // What the first opening and its keys hold (later ones reuse the allocator's).
        if (first)
            bench::figures()["palette: resident memory it adds while open, MiB (information)" + of]
                .samplesMs.push_back(bench::residentMiB() - before);
        record("palette: Escape to closed" + of, escapeBudgetMs, [&] { palette.close(); });
        QApplication::processEvents();
        if (std::exchange(first, false)) {
            // Given back a moment after it closed, as the program gives back what it freed.
            bench::runEventsUntil([] { return false; }, 1'500);
            FreedMemory::returnNow();
            bench::figures()["palette: resident memory it keeps once closed, MiB (information)" + of]
                .samplesMs.push_back(bench::residentMiB() - before);
        }
    }
}

BENCHMARK(BM_PaletteOverAStoreAtItsLimit)->DenseRange(0, 6)->Iterations(5)->Unit(benchmark::kMillisecond);

// Each sample a process of its own, started over the same files: the first opening after a
// start, with everything the program has not done before it (the quick links read again,
// the lists made for the palette, the fonts of its texts).
const char* const firstOpeningOption = "--first-opening-over=";
constexpr int firstOpenings = 5;

void BM_FirstOpeningAfterAStart(benchmark::State& state)
{
    const Store& store = stores().at(state.range(0));
    bench::BenchCoordinator desk([&store](const QString& folder) {
        store.seed(folder);
        writtenLongAgo(folder);
    });
    const std::string name = std::string("palette: first opening after a start to painted, ") + store.name;
    for (auto _ : state) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(),
                    {QString::fromLatin1(firstOpeningOption) + desk.base(), QStringLiteral("-platform"),
                     QStringLiteral("offscreen")});
        if (!child.waitForFinished(120'000) || child.exitCode() != 0)
            qFatal("the first opening was not timed");
        bool read = false;
        const double ms = child.readAllStandardOutput().trimmed().toDouble(&read);
        if (!read)
            qFatal("the first opening gave no time");
        bench::figures()[name].budgetOnP90 = true;
        bench::figures()[name].budgetMs = openBudgetMs;
        bench::figures()[name].samplesMs.push_back(ms);
    }
}

BENCHMARK(BM_FirstOpeningAfterAStart)
    ->Arg(5)
    ->Arg(6)
    ->Iterations(firstOpenings)
    ->Unit(benchmark::kMillisecond);

// The child: starts the program over the files in `base`, lets its start settle, then
// opens the palette once and prints how long that took.
int timeFirstOpening(const QString& base)
{
    bench::BenchCoordinator desk(base);
    AppCoordinator& coordinator = desk.coordinator();
    startEverything(coordinator);
    bench::runEventsUntil([] { return false; }, 300);
    Palette palette(coordinator);
    QElapsedTimer clock;
    clock.start();
    palette.open(coordinator);
    std::printf("%.3f\n", static_cast<double>(clock.nsecsElapsed()) / 1e6);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    FreedMemory::handBackLargeBlocksWhenFreed();
    for (int i = 1; i < argc; ++i) {
        const QString argument = QString::fromLocal8Bit(argv[i]);
        if (argument.startsWith(QLatin1String(firstOpeningOption))) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
            QApplication app(argc, argv);
            return timeFirstOpening(argument.mid(static_cast<qsizetype>(std::strlen(firstOpeningOption))));
        }
    }
    return bench::runWidgetBenchmarks(argc, argv, [] { return bench::printMediansAsStatus(); });
}
