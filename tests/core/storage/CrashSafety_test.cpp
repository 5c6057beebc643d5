#include "SampleData.hpp"

#include "core/Storage/BackgroundClose.hpp"
#include "core/Storage/JsonReader.hpp"
#include "core/Storage/JsonWriter.hpp"
#include "core/Storage/PortableStorage.hpp"
#include "core/Storage/StagedFile.hpp"
#include "support/DecodeFromText.hpp"
#include "support/KilledPastFileSize.hpp"
#include "support/TempDataHome.hpp"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <chrono>
#include <cstdio>
#include <functional>
#include <iostream>
#include <random>
#include <set>
#include <vector>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace qm;
using Json = nlohmann::json;

namespace {

// Big enough that a write spans many system calls, so kills land inside one.
AppSettings bulkySettings(int variant)
{
    AppSettings s;
    s.clipboardExcludedApps.clear();
    for (int i = 0; i < 1500 + variant * 500; ++i)
        s.clipboardExcludedApps.append(QStringLiteral("org.example.app%1.variant%2").arg(i).arg(variant));
    return s;
}

void spinFor(std::chrono::microseconds span)
{
    const auto until = std::chrono::steady_clock::now() + span;
    while (std::chrono::steady_clock::now() < until) { }
}

// Tells the parent that one more operation is complete.
void tick(int fd)
{
    const char done = 1;
    if (write(fd, &done, 1) != 1)
        _exit(3);
}

// Runs `work` in a child (which ticks on the descriptor it is given after each operation),
// waits for `ticks` ticks and `extra` time more, and kills it.
void killMidway(const std::function<void(int tickFd)>& work, int ticks, std::chrono::microseconds extra)
{
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    // A child forked while the closing thread holds its lock would wait for it for ever.
    BackgroundClose::waitForDone();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(pipeFds[0]);
        work(pipeFds[1]);
        _exit(2);
    }
    close(pipeFds[1]);
    for (int i = ticks; i > 0; --i) {
        char done;
        ASSERT_EQ(read(pipeFds[0], &done, 1), 1) << "the child stopped";
    }
    spinFor(extra);
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    close(pipeFds[0]);
    ASSERT_TRUE(WIFSIGNALED(status)) << "child exited by itself: " << WEXITSTATUS(status);
}

// Runs `work` in a child process and waits for it; true when the child was killed.
bool killedInChild(const std::function<void()>& work)
{
    // A child forked while the closing thread holds its lock would wait for it for ever.
    BackgroundClose::waitForDone();
    const pid_t child = fork();
    if (child == 0) {
        work();
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

QStringList folderEntries(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

QStringList dataFiles()
{
    QStringList names;
    for (const QString& name : PortableStorage::dataFilenames())
        names.append(name);
    names.sort();
    return names;
}

// One backup whose every file says which of two it is: 'A' or 'B'.
QuillmoorBackup markedBackup(char mark)
{
    const QString text(1, QLatin1Char(mark));
    QuillmoorBackup b = test::sampleBackup();
    b.appSettings.language = mark == 'A' ? AppLanguage::fr : AppLanguage::ja;
    b.tesselPresets[0].name = text;
    b.quickLinks[0].title = text;
    b.snippets[0].title = text;
    b.workspaces[0].name = text;
    b.quickNotes[0].title = text;
    b.oneThing.text = text;
    b.currencyCache.baseCurrency = mark == 'A' ? "EUR" : "JPY";
    b.worldClockZones[0].cityName = text;
    // Bulk, so that each file takes a while to write.
    for (int i = 0; i < 300; ++i)
        b.quickLinks.append(b.quickLinks[0]);
    return b;
}

// The backups each data file's content comes from.
std::set<char> origins(const PortableStorage& s)
{
    const auto mark = [](const QString& text) { return text.size() == 1 ? text[0].toLatin1() : '?'; };
    const AppLanguage language = s.loadAppSettings().language;
    const QString currency = s.loadCurrencyCache().baseCurrency;
    return {
        language == AppLanguage::fr       ? 'A'
            : language == AppLanguage::ja ? 'B'
                                          : '?',
        mark(s.loadTesselPresets()[0].name),
        mark(s.loadQuickLinks()[0].title),
        mark(s.loadSnippets()[0].title),
        s.loadWorkspaces().isEmpty() ? '?' : mark(s.loadWorkspaces()[0].name),
        mark(s.loadQuickNotes()[0].title),
        mark(s.loadOneThing().text),
        currency == "EUR"       ? 'A'
            : currency == "JPY" ? 'B'
                                : '?',
        mark(s.loadWorldClockZones()[0].cityName),
    };
}

// A rename step that kills the process once `renames` renames are done.
AtomicFileSet::Rename killAfter(int renames)
{
    return [renames, done = 0](const char* from, const char* to) mutable {
        if (renames == 0)
            raise(SIGKILL);
        const int result = std::rename(from, to);
        if (++done == renames)
            raise(SIGKILL);
        return result;
    };
}

// A folder holding backup A's files, and backup B written out ready to import.
class ImportCrash : public ::testing::Test {
protected:
    test::TempDataHome home;
    QString base = home.path("Quillmoor");
    QString backupA = home.path("a.quillmoor-backup.json");
    QString backupB = home.path("b.quillmoor-backup.json");
    QString journal = base + "/" + PortableStorage::importJournalFilename;

    void SetUp() override
    {
        test::writeFile(backupA, JsonWriter::pretty(markedBackup('A').toJson()));
        test::writeFile(backupB, JsonWriter::pretty(markedBackup('B').toJson()));
        startWithA();
    }

    void startWithA()
    {
        QDir(base).removeRecursively();
        PortableStorage storage(base);
        test::saveAll(storage, markedBackup('A'));
    }

    // Imports B in a child process whose rename step is `rename`.
    bool importKilled(AtomicFileSet::Rename rename)
    {
        return killedInChild([&] {
            PortableStorage storage(base);
            storage.setImportRename(std::move(rename));
            (void)storage.importBackup(backupB);
        });
    }

    // Opens the folder as the next start does, and says where its files come from.
    std::set<char> afterRestart()
    {
        const PortableStorage storage(base);
        return origins(storage);
    }
};

} // namespace

namespace {

// How a save is made: on the caller's thread, or on the store's writing thread beside it.
struct SaveWay {
    const char* name;
    // Saves and says whether it wrote.
    std::function<bool(PortableStorage&, const AppSettings&)> save;
    int rounds;
};

// Each way is an entry of its own (tests/CMakeLists.txt): hundreds of forks of a large
// process take minutes in the sanitizer build, and the two run side by side.
class CrashSafety : public ::testing::TestWithParam<SaveWay> { };

} // namespace

// A process killed at any moment while saving leaves a file that reads back whole:
// the old content or the new, never a torn one. The temporaries such kills leave behind
// are gone after the next start.
TEST_P(CrashSafety, KilledWhileSavingLeavesAWholeFile)
{
    const SaveWay& way = GetParam();
    test::TempDataHome home;
    const QString base = home.path("Quillmoor");
    const QString path = base + "/app_settings.json";
    // Made before the children start, so that the slice after a tick is spent saving.
    const std::array<AppSettings, 3> variants{bulkySettings(0), bulkySettings(1), bulkySettings(2)};
    // The slice reaches to the end of a save however long saves take in this build: with
    // a fixed one, no kill landed inside a save in the sanitizer build.
    const auto saveStart = std::chrono::steady_clock::now();
    {
        PortableStorage storage(base);
        ASSERT_TRUE(way.save(storage, variants[2]));
    }
    const auto saveMicros =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - saveStart);
    std::mt19937 random(20260131);
    std::uniform_int_distribution<int> savesBeforeKill(0, 2);
    std::uniform_int_distribution<int> extraMicros(0, static_cast<int>(saveMicros.count()) * 5 / 4);
    int leftBehind = 0;
    for (int round = 0; round < way.rounds; ++round) {
        // A random number of completed saves, then a random slice into the next one.
        const auto saveForever = [&base, &variants, &way](int tickFd) {
            PortableStorage storage(base);
            for (int n = 0; way.save(storage, variants[static_cast<std::size_t>(n % 3)]); ++n)
                tick(tickFd);
        };
        ASSERT_NO_FATAL_FAILURE(
            killMidway(saveForever, savesBeforeKill(random), std::chrono::microseconds(extraMicros(random))));

        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "round " << round;
        const auto document = json::parse(file.readAll());
        ASSERT_TRUE(document) << "torn file in round " << round;
        const AppSettings s = test::decode<AppSettings>(*document);
        const auto apps = s.clipboardExcludedApps.size();
        ASSERT_TRUE(apps == 1500 || apps == 2000 || apps == 2500) << apps;
        leftBehind += folderEntries(base).size() > 1;
    }
    std::cout << "[ figures  ] " << way.name << ": " << leftBehind << " of " << way.rounds
              << " kills left a temporary behind\n";

    const PortableStorage restarted(base);
    (void)restarted.loadAppSettings();
    EXPECT_EQ(folderEntries(base), QStringList{"app_settings.json"});
}

INSTANTIATE_TEST_SUITE_P(
    Saves, CrashSafety,
    ::testing::Values(SaveWay{"savedAtOnce",
                              [](PortableStorage& s, const AppSettings& a) { return !s.saveAppSettings(a); }, 200},
                      SaveWay{"savedBesideTheCaller",
                              [](PortableStorage& s, const AppSettings& a) {
                                  bool written = false;
                                  s.saveAppSettingsLater(
                                      a, [&written](const std::optional<StorageError>& error) { written = !error; });
                                  s.flushSaves();
                                  return written;
                              },
                              100}),
    [](const ::testing::TestParamInfo<SaveWay>& info) { return std::string(info.param.name); });

// The import stopped dead after each of its nine renames (and before the first): the next
// start finds the journal and completes the import, so the folder holds backup B alone.
TEST_F(ImportCrash, KilledAfterEachRenameTheNextStartCompletesTheImport)
{
    for (int renames = 0; renames <= 9; ++renames) {
        SCOPED_TRACE("killed after rename " + std::to_string(renames));
        startWithA();
        ASSERT_TRUE(importKilled(killAfter(renames)));
        ASSERT_TRUE(QFileInfo::exists(journal));
        EXPECT_EQ(afterRestart(), std::set<char>{'B'});
        EXPECT_EQ(folderEntries(base), dataFiles());
    }
}

// Without every new file at hand the import cannot be completed, so it is undone: here one
// temporary not yet renamed is lost after four renames.
TEST_F(ImportCrash, ALostTemporaryUndoesTheImport)
{
    ASSERT_TRUE(importKilled(killAfter(4)));
    const Json recorded = *json::parse(test::readFile(journal));
    QFile::remove(base + "/" + QString::fromStdString(recorded["files"][6]["temporary"].get<std::string>()));
    EXPECT_EQ(afterRestart(), std::set<char>{'A'});
    EXPECT_EQ(folderEntries(base), dataFiles());
}

// A rename fails, the import puts back what it had replaced, and dies halfway through that:
// the next start finishes putting everything back.
TEST_F(ImportCrash, KilledWhileUndoingAFailedImportTheNextStartFinishesTheUndo)
{
    ASSERT_TRUE(importKilled([calls = 0](const char* from, const char* to) mutable {
        ++calls;
        if (calls == 5) { // the fifth file cannot be replaced
            errno = EIO;
            return -1;
        }
        if (calls == 8) // two of the four replaced files are back
            raise(SIGKILL);
        return std::rename(from, to);
    }));
    ASSERT_TRUE(QFileInfo::exists(journal));
    EXPECT_EQ(afterRestart(), std::set<char>{'A'});
    EXPECT_EQ(folderEntries(base), dataFiles());
}

// While an interrupted import cannot be finished (here a folder stands where a file must go),
// its journal stays and no new import may overwrite it; once the way is clear, the next start
// finishes it.
TEST_F(ImportCrash, AnImportThatCannotBeFinishedBlocksTheNextOne)
{
    ASSERT_TRUE(importKilled(killAfter(4)));
    const QString blocked = base + "/one_thing.json";
    QFile::remove(blocked);
    QDir().mkpath(blocked + "/in-the-way");
    {
        PortableStorage storage(base);
        const auto result = storage.importBackup(backupA);
        ASSERT_TRUE(std::holds_alternative<StorageError>(result));
        EXPECT_TRUE(std::get<StorageError>(result).description.contains("could not be finished"));
        EXPECT_TRUE(QFileInfo::exists(journal));
    }
    QDir(blocked).removeRecursively();
    EXPECT_EQ(afterRestart(), std::set<char>{'B'});
    EXPECT_EQ(folderEntries(base), dataFiles());
}

// A journal cut short (its writer died before any rename) or naming files that are not the
// store's own is removed, and nothing else is touched.
TEST_F(ImportCrash, AJournalNotWholeOrNotOursTouchesNothing)
{
    test::writeFile(home.path("outside.json"), "keep me");
    const auto entry = [](const char* target, const char* temporary) {
        return Json{{"files", Json::array({Json{{"target", target}, {"temporary", temporary}}})}};
    };
    const struct {
        const char* what;
        QByteArray journal;
    } cases[] = {
        {"cut short", R"({"files":[{"target":"app_settings.json","tempor)"},
        {"not JSON", "\x01\x02garbage"},
        {"a file outside the folder", JsonWriter::compact(entry("../outside.json", ".outside.json.Ab12Cd"))},
        {"a file not the store's", JsonWriter::compact(entry("notes.txt", ".notes.txt.Ab12Cd"))},
        {"a temporary of another file", JsonWriter::compact(entry("app_settings.json", ".quick_links.json.Ab12Cd"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto before = test::snapshot(base);
        test::writeFile(journal, c.journal);
        test::writeFile(base + "/.quick_links.json.Ab12Cd", "staged");
        EXPECT_EQ(afterRestart(), std::set<char>{'A'});
        EXPECT_EQ(test::snapshot(base), before);
        EXPECT_EQ(test::readFile(home.path("outside.json")), "keep me");
    }
}

// Kills at random moments of back-to-back imports: after the next start the folder always
// holds one backup's files and nothing else.
TEST_F(ImportCrash, KilledAtRandomWhileImportingLeavesOneBackup)
{
    std::mt19937 random(20260214);
    std::uniform_int_distribution<int> importsBeforeKill(0, 1);
    std::uniform_int_distribution<int> extraMicros(0, 30000);
    int journals = 0;
    int leftBehind = 0;
    constexpr int kRounds = 60;
    for (int round = 0; round < kRounds; ++round) {
        const auto importForever = [this](int tickFd) {
            PortableStorage storage(base);
            for (int n = 0; std::holds_alternative<QuillmoorBackup>(storage.importBackup(n % 2 ? backupA : backupB));
                 ++n)
                tick(tickFd);
        };
        ASSERT_NO_FATAL_FAILURE(
            killMidway(importForever, importsBeforeKill(random), std::chrono::microseconds(extraMicros(random))));

        journals += QFileInfo::exists(journal);
        leftBehind += folderEntries(base) != dataFiles();
        ASSERT_EQ(afterRestart().size(), 1u) << "a mix of two backups in round " << round;
        ASSERT_EQ(folderEntries(base), dataFiles()) << "round " << round;
    }
    std::cout << "[ figures  ] " << kRounds << " kills: " << journals << " inside the renames, " << leftBehind
              << " left files behind\n";
}

// The start-up sweep removes the temporaries and kept links of the store's own files, and
// nothing else: not other names, not a temporary a live writer holds.
TEST(StartUpSweep, RemovesOnlyTheStoresOwnLeftovers)
{
    test::TempDataHome home;
    const QString base = home.path("Quillmoor");
    {
        PortableStorage storage(base);
        ASSERT_FALSE(storage.saveOneThing(test::sampleBackup().oneThing));
    }
    const QStringList removed = {
        ".app_settings.json.A1b2C3",  ".quick_notes.json.zzzzzz",       ".one_thing.json.corrupt.Q1w2E3",
        ".quick_links.json.previous", ".world_clock_zones.json.000000",
    };
    const QStringList kept = {
        "app_settings.json.A1b2C3",           ".app_settings.json.A1b2C",  ".app_settings.json.A1b2C3x",
        ".app_settings.json.A1-2C3",          ".notes.txt.A1b2C3",         "notes.txt",
        ".app_settings.json.previous.bak",    ".clipboard.sqlite3.A1b2C3", "Backups/.app_settings.json.A1b2C3",
        ".quick_links.json.corrupt.previous",
    };
    for (const QString& name : removed + kept)
        test::writeFile(base + "/" + name, "left");
    auto live = StagedFile::write(base + "/text_snippets.json", "being written");
    ASSERT_TRUE(std::holds_alternative<StagedFile>(live));
    const QString held = QFileInfo(std::get<StagedFile>(live).temporaryPath()).fileName();

    const PortableStorage storage(base);
    (void)storage.loadOneThing();
    for (const QString& name : removed)
        EXPECT_FALSE(QFileInfo::exists(base + "/" + name)) << name.toStdString();
    for (const QString& name : kept + QStringList{held, "one_thing.json"})
        EXPECT_TRUE(QFileInfo::exists(base + "/" + name)) << name.toStdString();
}

// A backup exported to a folder of the user's, the process killed while the backup is
// written (past a file size limit, which ends the process with SIGXFSZ in the middle of the
// write): the temporary stays in that folder, which nobody sweeps, until the next start
// removes it, and nothing else there.
TEST(ExportCrash, KilledWhileWritingTheNextStartRemovesTheTemporaryItLeft)
{
    test::TempDataHome home;
    const QString base = home.path("Quillmoor");
    const QString chosen = home.path("Chosen");
    const QStringList theUsers = {".notes.txt.A1b2C3", "notes.txt"};
    for (const QString& name : theUsers)
        test::writeFile(chosen + "/" + name, "the user's");
    const QString target = chosen + "/out.quillmoor-backup.json";
    // What reaches the disk before the backup itself, the record of it, fits under the limit.
    constexpr rlim_t limit = 4096;
    {
        PortableStorage whole(base);
        const auto written = whole.exportBackup(whole.loadAppSettings(), home.path("whole.quillmoor-backup.json"));
        ASSERT_TRUE(std::holds_alternative<QString>(written));
        ASSERT_GT(QFileInfo(std::get<QString>(written)).size(), qint64(limit)) << "the backup must pass the limit";
    }

    ASSERT_TRUE(test::killedPastFileSize(limit, [&] {
        PortableStorage storage(base);
        (void)storage.exportBackup(storage.loadAppSettings(), target);
    })) << "the export ended by itself";
    const QStringList left = folderEntries(chosen).filter(QStringLiteral(".out.quillmoor-backup.json."));
    ASSERT_EQ(left.size(), 1) << "the kill left the export's temporary";
    EXPECT_FALSE(QFileInfo::exists(target));

    PortableStorage next(base);
    next.removeExportLeftovers();
    EXPECT_EQ(folderEntries(chosen), theUsers) << "the temporary goes, the user's files stay";
    EXPECT_FALSE(QFileInfo::exists(base + "/" + PortableStorage::stagedExportsFilename)) << "nothing left noted";
}
