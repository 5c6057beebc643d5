#include "SampleData.hpp"

#include "core/Storage/JsonWriter.hpp"
#include "core/Storage/PortableStorage.hpp"
#include "support/FileStates.hpp"
#include "support/TempDataHome.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>


using namespace qm;
using namespace qm::test;

namespace {

void setMode(const QString& path, int mode) { ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0); }

// A problem as a line: "<file> -> <name set aside>", else "<file> <what is wrong>".
QString said(const StorageProblem& problem)
{
    using Kind = StorageProblem::Kind;
    switch (problem.kind) {
    case Kind::setAside:
        return problem.filename + " -> " + problem.setAsideAs;
    case Kind::notAFile:
        return problem.filename + " is not a file";
    case Kind::unreadable:
        return problem.filename + " cannot be read";
    case Kind::folderNotWritable:
    case Kind::notKept:
    case Kind::historyNotWritten:
        return problem.filename + " cannot be written";
    case Kind::historyUnavailable:
        return problem.filename + " cannot be opened";
    }
    return {};
}

// A store in a folder that exists, with every problem it reports kept in order.
class HostileFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        previousMask_ = ::umask(022);
        ASSERT_TRUE(QDir().mkpath(base));
        storage.setProblemObserver([this](const StorageProblem& problem) { problems << said(problem); });
    }
    void TearDown() override
    {
        // Whatever a case took away, so that the folder can be removed.
        ::chmod(QFile::encodeName(base).constData(), 0700);
        ::umask(previousMask_);
    }

    TempDataHome home;
    QString base = home.path("data/Quillmoor");
    QString outside = home.path("elsewhere");
    PortableStorage storage{base};
    QStringList problems;

private:
    mode_t previousMask_ = 0;
};

const QByteArray kForeign = R"({"another program's": "file"})";

} // namespace

// A link in a data file's place is moved aside unread, whether it is there at the first
// operation or appears later, points to a file or to nothing: the target is never read,
// copied or written, and the next save writes a file of our own in the folder.
TEST_F(HostileFiles, ALinkInPlaceOfADataFileIsSetAsideNeverFollowed)
{
    struct Case {
        const char* name;
        bool targetExists;
        bool afterFirstOperation;
    };
    const Case cases[] = {
        {"to another file, found at start", true, false},
        {"to another file, appearing later", true, true},
        {"to a missing path, found at start", false, false},
        {"to a missing path, appearing later", false, true},
    };
    ASSERT_TRUE(QDir().mkpath(outside));
    const QList<QuickLinkItem> sample = sampleBackup().quickLinks;
    const QString path = storage.filePath(PortableStorage::quickLinksFilename);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PortableStorage fresh(base);
        QStringList reported;
        fresh.setProblemObserver([&reported](const StorageProblem& problem) { reported << said(problem); });
        QFile::remove(path);
        QFile::remove(path + ".corrupt");
        const QString target = outside + "/target.json";
        QFile::remove(target);
        if (c.targetExists)
            writeFile(target, kForeign);
        if (c.afterFirstOperation)
            (void)fresh.loadAppSettings();
        ASSERT_TRUE(makeLink(target, path));

        EXPECT_TRUE(givesBuiltIns(&QuickLinkItem::defaultItems, [&] { return fresh.loadQuickLinks(); }));
        EXPECT_TRUE(isLink(path + ".corrupt")) << "the link itself is what moves aside";
        EXPECT_FALSE(QFileInfo::exists(path));
        EXPECT_EQ(reported, QStringList{"quick_links.json -> quick_links.json.corrupt"});

        ASSERT_FALSE(fresh.saveQuickLinks(sample));
        EXPECT_EQ(fresh.loadQuickLinks(), sample);
        EXPECT_FALSE(isLink(path));
        EXPECT_EQ(modeOf(path), 0600);
        if (c.targetExists)
            EXPECT_EQ(readFile(target), kForeign);
        else
            EXPECT_FALSE(QFileInfo::exists(target)) << "nothing is created through a dangling link";
    }
}

// Every file set aside is said, once a run, with the name its copy has beside it: one that
// does not decode (the original stays until a save), an empty one, and one above its size
// limit (moved, unread), as a link is.
TEST_F(HostileFiles, EveryFileSetAsideIsReportedWithTheNameOfItsCopy)
{
    const QString name = PortableStorage::oneThingFilename;
    const QString path = storage.filePath(name);
    const struct {
        const char* name;
        QByteArray bytes;
        bool stays;
    } cases[] = {
        {"undecodable", "{\"text\": ", true},
        {"empty", "", true},
        {"a record of the wrong shape", "[]", true},
        {"above its size limit", QByteArray(PortableStorage::fileSizeLimit(name) + 1, ' '), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PortableStorage fresh(base);
        QStringList reported;
        fresh.setProblemObserver([&reported](const StorageProblem& problem) { reported << said(problem); });
        QFile::remove(path + ".corrupt");
        writeFile(path, c.bytes);

        EXPECT_EQ(fresh.loadOneThing().text, QString());
        EXPECT_EQ(fresh.loadOneThing().text, QString());
        EXPECT_EQ(reported, QStringList{"one_thing.json -> one_thing.json.corrupt"}) << "once, naming the copy";
        EXPECT_EQ(readFile(path + ".corrupt"), c.bytes);
        EXPECT_EQ(QFileInfo::exists(path), c.stays);
    }
}

// Each time a data file is found damaged in a run it is said, and what was in its place is
// kept beside what was kept before, never over it: damage found again, a file too large, a
// link, damage once more.
TEST_F(HostileFiles, EachDamageIsSaidAndKeptBesideTheCopiesBeforeIt)
{
    const QString name = PortableStorage::quickLinksFilename;
    const QString path = storage.filePath(name);
    ASSERT_TRUE(QDir().mkpath(outside));
    const QString target = outside + "/target.json";
    writeFile(target, kForeign);
    const QByteArray tooLarge(PortableStorage::fileSizeLimit(name) + 1, ' ');
    const struct {
        const char* name;
        std::function<void()> damage;
        std::optional<QByteArray> kept; // none: the link itself
    } steps[] = {
        {"undecodable", [&] { writeFile(path, "{ first"); }, QByteArray("{ first")},
        {"too large", [&] { writeFile(path, tooLarge); }, tooLarge},
        {"a link",
         [&] {
             ASSERT_TRUE(QFile::remove(path) || !QFileInfo::exists(path));
             ASSERT_TRUE(makeLink(target, path));
         },
         std::nullopt},
        {"undecodable again", [&] { writeFile(path, "{ second"); }, QByteArray("{ second")},
    };
    QStringList said;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.damage();
        EXPECT_TRUE(givesBuiltIns(&QuickLinkItem::defaultItems, [&] { return storage.loadQuickLinks(); }));
        const QString copy =
            said.isEmpty() ? name + ".corrupt" : QStringLiteral("%1.%2.corrupt").arg(name).arg(said.size());
        said << name + " -> " + copy;
        EXPECT_EQ(problems, said);
        if (step.kept)
            EXPECT_EQ(readFile(base + "/" + copy), *step.kept);
        else
            EXPECT_TRUE(isLink(base + "/" + copy));
    }
    EXPECT_EQ(readFile(path + ".corrupt"), "{ first") << "the first copy is kept";
    EXPECT_EQ(readFile(target), kForeign);
}

// What stands in a data file's place but cannot be read is said, not met with silent
// defaults, and left exactly as it is; a save does not replace what could not be read.
TEST_F(HostileFiles, AFileThatCannotBeReadIsReportedAndLeftAlone)
{
    const QString settings = storage.filePath(PortableStorage::appSettingsFilename);
    const QString notes = storage.filePath(PortableStorage::quickNotesFilename);
    ASSERT_TRUE(QDir().mkpath(notes)); // a folder
    ASSERT_FALSE(storage.saveAppSettings(sampleBackup().appSettings));
    const QByteArray stored = readFile(settings);
    setMode(settings, 0000);

    EXPECT_EQ(storage.loadAppSettings().language, AppLanguage::system) << "defaults, not the file";
    EXPECT_TRUE(givesBuiltIns(&QuickNotePage::defaultPages, [&] { return storage.loadQuickNotes(); }));
    EXPECT_EQ(storage.loadAppSettings().language, AppLanguage::system);
    EXPECT_EQ(problems, (QStringList{"app_settings.json cannot be read", "quick_notes.json is not a file"}))
        << "once per file";

    const auto refused = storage.saveAppSettings(AppSettings());
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->kind, StorageError::Kind::write);
    EXPECT_TRUE(refused->description.contains("Permission denied")) << refused->description.toStdString();
    EXPECT_EQ(modeOf(settings), 0000) << "no owner bit is given back";
    setMode(settings, 0600);
    EXPECT_EQ(readFile(settings), stored);
    EXPECT_FALSE(QFileInfo::exists(settings + ".corrupt"));
    EXPECT_TRUE(QFileInfo(notes).isDir());
}

// Only group and other bits are ever taken away. A file or folder the user made read-only
// keeps its mode and its content: it is read, but nothing replaces it, not even an import.
TEST_F(HostileFiles, OwnerBitsTheUserRemovedStayRemoved)
{
    const QuillmoorBackup sample = sampleBackup();
    saveAll(storage, sample);
    const QString settings = storage.filePath(PortableStorage::appSettingsFilename);
    const QString links = storage.filePath(PortableStorage::quickLinksFilename);
    setMode(settings, 0444);
    setMode(links, 0640);
    setMode(base, 0550);

    PortableStorage restarted(base);
    QStringList reported;
    restarted.setProblemObserver([&reported](const StorageProblem& problem) { reported << said(problem); });
    EXPECT_EQ(restarted.loadAppSettings(), sample.appSettings);
    EXPECT_EQ(restarted.loadQuickLinks(), sample.quickLinks);
    EXPECT_EQ(modeOf(base), 0500);
    EXPECT_EQ(modeOf(settings), 0400);
    EXPECT_EQ(modeOf(links), 0600);
    EXPECT_EQ(reported, QStringList{base + " cannot be written"});

    const QByteArray before = readFile(settings);
    ASSERT_TRUE(restarted.saveQuickLinks({}));
    setMode(base, 0700);
    ASSERT_TRUE(restarted.saveAppSettings(AppSettings()));
    EXPECT_EQ(readFile(settings), before);
    EXPECT_EQ(modeOf(settings), 0400);

    const QString backup = home.path("in.quillmoor-backup.json");
    QuillmoorBackup other = sample;
    other.quickLinks.clear();
    writeFile(backup, JsonWriter::pretty(other.toJson()));
    const auto imported = restarted.importBackup(backup);
    ASSERT_TRUE(std::holds_alternative<StorageError>(imported));
    EXPECT_TRUE(std::get<StorageError>(imported).description.contains("app_settings.json"));
    EXPECT_EQ(restarted.loadQuickLinks(), sample.quickLinks) << "the import changed nothing";
    EXPECT_EQ(readFile(settings), before);
}
