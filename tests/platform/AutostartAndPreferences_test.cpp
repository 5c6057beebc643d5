#include "core/Engines/DesktopEntry.hpp"
#include "platform/x11/QSettingsPreferenceStore.hpp"
#include "platform/x11/XdgAutostart.hpp"
#include "support/FileContents.hpp"
#include "support/FileStates.hpp"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <random>
#include <thread>

#include <sys/stat.h>

using namespace qm;

namespace {

class ConfigHome : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        qputenv("XDG_CONFIG_HOME", dir.path().toUtf8());
        // Qt reads XDG_CONFIG_HOME once, when the process makes its first QSettings (a
        // file dialog opened by an earlier test makes one).
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
    }
    // Back to the program's own folder: a file dialog's settings written later would
    // make this folder again after it is gone.
    void TearDown() override
    {
        qputenv("XDG_CONFIG_HOME", programConfig);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromUtf8(programConfig));
    }
    const QByteArray programConfig = qgetenv("XDG_CONFIG_HOME");
    QTemporaryDir dir;
};

} // namespace

using AutostartLoginItems = ConfigHome;

TEST_F(AutostartLoginItems, EnablingWritesAnAutostartEntryThatStartsThisProgram)
{
    XdgAutostart items({}, "/opt/Quill Moor/bin/quillmoor");
    EXPECT_EQ(items.entryPath(), dir.path() + "/autostart/quillmoor.desktop");
    EXPECT_FALSE(items.isEnabled());

    EXPECT_FALSE(items.setEnabled(true));
    EXPECT_TRUE(items.isEnabled());
    const auto entry = DesktopEntry::read(items.entryPath());
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->commandLine(), QStringList{"/opt/Quill Moor/bin/quillmoor"});
    EXPECT_TRUE(entry->isApplication());

    // Enabling twice keeps one entry; a fresh object reads the state from disk.
    EXPECT_FALSE(items.setEnabled(true));
    EXPECT_TRUE(XdgAutostart({}, "/other").isEnabled());

    EXPECT_FALSE(items.setEnabled(false));
    EXPECT_FALSE(QFile::exists(items.entryPath()));
    EXPECT_FALSE(items.isEnabled());
    EXPECT_FALSE(items.setEnabled(false)) << "disabling what is off is no error";
}

TEST_F(AutostartLoginItems, TheEntryStartsTheLauncherBesideTheTrayApplication)
{
    const QString program = dir.path() + "/bin/quillmoor-app";
    const QString launcher = dir.path() + "/bin/quillmoor";
    ASSERT_TRUE(QDir().mkpath(dir.path() + "/bin"));
    const auto place = [](const QString& path, QFileDevice::Permissions permissions) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.close();
        ASSERT_TRUE(file.setPermissions(permissions));
    };
    place(program, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(XdgAutostart::startingProgram(program), program) << "no launcher: the program itself";
    place(launcher, QFileDevice::ReadOwner);
    EXPECT_EQ(XdgAutostart::startingProgram(program), program) << "a launcher that cannot run";
    ASSERT_TRUE(QFile::setPermissions(launcher, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    EXPECT_EQ(XdgAutostart::startingProgram(program), launcher);
    EXPECT_EQ(XdgAutostart::startingProgram(launcher), launcher);
}

TEST_F(AutostartLoginItems, FailuresAreReportedAndTheStateStaysTrue)
{
    // A file where the autostart folder should be.
    QFile blocker(dir.path() + "/autostart");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    XdgAutostart items({}, "/usr/bin/quillmoor");
    const auto error = items.setEnabled(true);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind, AutostartError::Kind::cannotCreateFolder);
    EXPECT_EQ(error->path, dir.path() + "/autostart");
    EXPECT_FALSE(items.isEnabled());
}

TEST_F(AutostartLoginItems, EntriesTheUserTurnedOffReadAsOff)
{
    XdgAutostart items({}, "/usr/bin/quillmoor");
    ASSERT_FALSE(items.setEnabled(true));
    for (const QByteArray& extra : {QByteArray("Hidden=true\n"), QByteArray("X-GNOME-Autostart-enabled=false\n")}) {
        QFile file(items.entryPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Desktop Entry]\nType=Application\n" + extra + "Exec=/usr/bin/quillmoor\n");
        file.close();
        EXPECT_FALSE(items.isEnabled()) << extra.constData();
    }
}

using UserDefaultsTest = ConfigHome;

// The folder and file are private from their first write under the usual umask, and ones
// an earlier version left open are closed.
TEST_F(UserDefaultsTest, ValuesPersistUnderTheDocumentedKeys)
{
    using test::modeOf;
    const mode_t previousMask = ::umask(022);
    const QString folder = dir.path() + "/Quillmoor";
    const QString file = folder + "/Quillmoor.conf";
    const QString key = "com.quillmoor.onboarding.completed.v1";
    EXPECT_EQ(QSettingsPreferenceStore::defaultFilePath(), file);
    {
        QSettingsPreferenceStore defaults;
        EXPECT_FALSE(defaults.contains(key));
        EXPECT_FALSE(defaults.boolValue(key));
        defaults.setValue(key, true);
        defaults.setValue("com.quillmoor.tessel.windowGap.v1", 12);
    }
    EXPECT_EQ(modeOf(folder), 0700);
    EXPECT_EQ(modeOf(file), 0600);
    ::chmod(QFile::encodeName(folder).constData(), 0755);
    ::chmod(QFile::encodeName(file).constData(), 0644);

    QSettingsPreferenceStore reopened;
    EXPECT_TRUE(reopened.contains(key));
    EXPECT_TRUE(reopened.boolValue(key));
    EXPECT_EQ(reopened.value("com.quillmoor.tessel.windowGap.v1").toInt(), 12);
    EXPECT_TRUE(QFile::exists(file));
    reopened.remove(key);
    EXPECT_FALSE(QSettingsPreferenceStore().contains(key));
    EXPECT_EQ(modeOf(folder), 0700);
    EXPECT_EQ(modeOf(file), 0600);
    ::umask(previousMask);
}

namespace {

// Runs `work` on a thread of its own: false when it has not ended within five seconds (a
// pipe holds it; it is left blocked, so that the test run goes on).
bool endsInTime(std::function<void()> work)
{
    auto ended = std::make_shared<std::promise<void>>();
    std::future<void> done = ended->get_future();
    std::thread([work = std::move(work), ended] {
        work();
        ended->set_value();
    }).detach();
    return done.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
}

} // namespace

// The settings file is never used through a link nor opened when it is a pipe: what stands
// in its place is moved aside as Quillmoor.conf.corrupt (at start, or when it appears before
// a write) and reported; what the link points to is neither read, written nor created, and
// the values go to a private file of our own.
TEST_F(UserDefaultsTest, WhatStandsInTheSettingsFilesPlaceIsSetAsideNeverFollowed)
{
    enum class Stand {
        linkToAnotherFile,
        danglingLink,
        fifo,
        linkAfterStart
    };
    const struct {
        const char* name;
        Stand stand;
    } cases[] = {
        {"a link to another program's file", Stand::linkToAnotherFile},
        {"a link to nothing", Stand::danglingLink},
        {"a pipe", Stand::fifo},
        {"a link appearing before a write", Stand::linkAfterStart},
    };
    const QString file = dir.path() + "/Quillmoor/Quillmoor.conf";
    const QString target = dir.path() + "/other/program.conf";
    const QByteArray theirs = "[General]\ntheirs=1\n";
    const QString key = "com.quillmoor.onboarding.completed.v1";
    ASSERT_TRUE(QDir().mkpath(dir.path() + "/Quillmoor"));
    ASSERT_TRUE(QDir().mkpath(dir.path() + "/other"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(file);
        QFile::remove(file + ".corrupt");
        QFile::remove(target);
        if (c.stand != Stand::danglingLink)
            test::writeFile(target, theirs);
        if (c.stand == Stand::fifo) {
            ASSERT_EQ(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
        } else if (c.stand != Stand::linkAfterStart) {
            ASSERT_TRUE(test::makeLink(target, file));
        }

        struct Outcome {
            QList<StorageProblem> reported;
            bool readBack = false;
        };
        auto outcome = std::make_shared<Outcome>();
        const bool ended = endsInTime([outcome, file, target, key, later = c.stand == Stand::linkAfterStart] {
            QSettingsPreferenceStore store(file);
            store.setProblemObserver([outcome](const StorageProblem& problem) { outcome->reported << problem; });
            if (later) {
                QFile::remove(file);
                test::makeLink(target, file);
            }
            store.setValue(key, true);
            outcome->readBack = QSettingsPreferenceStore(file).boolValue(key);
        });
        ASSERT_TRUE(ended) << "the store blocked";
        EXPECT_EQ(outcome->reported,
                  (QList<StorageProblem>{StorageProblem::setAside("Quillmoor.conf", "Quillmoor.conf.corrupt")}));
        EXPECT_TRUE(outcome->readBack);
        EXPECT_FALSE(test::isLink(file));
        EXPECT_EQ(test::modeOf(file), 0600);
        if (c.stand == Stand::fifo)
            EXPECT_TRUE(QFileInfo(file + ".corrupt").exists() && !QFileInfo(file + ".corrupt").isFile());
        else
            EXPECT_TRUE(test::isLink(file + ".corrupt"));
        if (c.stand == Stand::danglingLink)
            EXPECT_FALSE(QFileInfo::exists(target)) << "nothing is made through a link";
        else
            EXPECT_EQ(test::readFile(target), theirs);
    }
}

// A settings file QSettings cannot parse, or one over its bound, is moved aside whole as
// Quillmoor.conf.corrupt and said, and what could be read of it goes on (a welcome seen
// stays seen); a file that merely lacks our keys is used as it is.
TEST_F(UserDefaultsTest, ADamagedOrOversizedSettingsFileIsSetAsideAndSaid)
{
    const QString file = dir.path() + "/Quillmoor/Quillmoor.conf";
    const QByteArray key = "com.quillmoor.onboarding.completed.v1";
    const QByteArray ours = "[General]\n" + key + "=true\n";
    QByteArray random(4096, '\0');
    std::mt19937 generator(20261216);
    for (char& byte : random)
        byte = static_cast<char>(generator());
    const struct {
        const char* name;
        QByteArray bytes;
        bool setAside;
        bool welcomeSeen;
    } cases[] = {
        {"random bytes", random, true, false},
        {"a truncated section", ours + "[Gen", true, true},
        {"over its bound", ours + "padding=" + QByteArray(1024 * 1024, 'x') + "\n", true, false},
        {"without our keys", "[General]\nsomething.else=1\n", false, false},
        {"ours", ours, false, true},
    };
    ASSERT_TRUE(QDir().mkpath(dir.path() + "/Quillmoor"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(file + ".corrupt");
        test::writeFile(file, c.bytes);
        QList<StorageProblem> reported;
        {
            QSettingsPreferenceStore store(file);
            store.setProblemObserver([&](const StorageProblem& problem) { reported << problem; });
            EXPECT_EQ(store.boolValue(key), c.welcomeSeen);
        }
        if (c.setAside) {
            EXPECT_EQ(reported,
                      (QList<StorageProblem>{StorageProblem::setAside("Quillmoor.conf", "Quillmoor.conf.corrupt")}));
            EXPECT_EQ(test::readFile(file + ".corrupt"), c.bytes) << "moved whole, never written over";
        } else {
            EXPECT_EQ(reported, QList<StorageProblem>());
            EXPECT_FALSE(QFileInfo::exists(file + ".corrupt"));
        }
        QSettingsPreferenceStore next(file);
        next.setProblemObserver([&](const StorageProblem& problem) { reported << problem; });
        EXPECT_EQ(next.boolValue(key), c.welcomeSeen) << "and so at the next start";
        EXPECT_EQ(reported.size(), c.setAside ? 1 : 0) << "the new file reads back";
        EXPECT_EQ(test::modeOf(file), 0600);
    }
}

// Whatever stands around the settings file, a damaged or oversized one is moved aside
// under a name nothing holds yet (beside a folder set aside before, or copies kept
// before), the move is said, and Get Started chosen afterwards is kept; a folder of ours
// replaced by a file is moved aside the same way. Where the settings cannot be kept at
// all, that is said.
TEST_F(UserDefaultsTest, TheSettingsAreKeptOrItIsSaidWhateverStandsAroundThem)
{
    using Kind = StorageProblem::Kind;
    const QString key = "com.quillmoor.onboarding.completed.v1";
    QByteArray damaged(4096, '\0');
    std::mt19937 generator(20261217);
    for (char& byte : damaged)
        byte = static_cast<char>(generator());
    constexpr qint64 oversized = 65 * 1024 * 1024;
    const QString folderOfEarlierSetAside = "Quillmoor/Quillmoor.conf.corrupt";
    struct Case {
        const char* name;
        QStringList folders;                     // made first, under the config home
        QList<QPair<QString, QByteArray>> files; // then these
        qint64 oversizedSettings = 0;            // or a file this large as the settings file
        QList<StorageProblem> reported;
        QString keptAs; // where the damaged file or what stood in the folder's place is now
        bool kept;      // Get Started is read at the next start
    };
    const Case cases[] = {
        {"damaged, beside the folder an earlier set-aside made",
         {folderOfEarlierSetAside},
         {{folderOfEarlierSetAside + "/Quillmoor.conf", "[General]\n"}, {"Quillmoor/Quillmoor.conf", damaged}},
         0,
         {StorageProblem::setAside("Quillmoor.conf", "Quillmoor.conf.1.corrupt")},
         "Quillmoor/Quillmoor.conf.1.corrupt",
         true},
        {"65 MB, beside the folder an earlier set-aside made",
         {folderOfEarlierSetAside},
         {{folderOfEarlierSetAside + "/Quillmoor.conf", "[General]\n"}},
         oversized,
         {StorageProblem::setAside("Quillmoor.conf", "Quillmoor.conf.1.corrupt")},
         "Quillmoor/Quillmoor.conf.1.corrupt",
         true},
        {"damaged, beside two copies kept before",
         {"Quillmoor"},
         {{"Quillmoor/Quillmoor.conf.corrupt", "first"},
          {"Quillmoor/Quillmoor.conf.1.corrupt", "second"},
          {"Quillmoor/Quillmoor.conf", damaged}},
         0,
         {StorageProblem::setAside("Quillmoor.conf", "Quillmoor.conf.2.corrupt")},
         "Quillmoor/Quillmoor.conf.2.corrupt",
         true},
        {"the settings folder replaced by a file",
         {},
         {{"Quillmoor", "not a folder"}},
         0,
         {StorageProblem::setAside("Quillmoor", "Quillmoor.corrupt")},
         "Quillmoor.corrupt",
         true},
        {"the settings folder replaced by a file, beside one set aside before",
         {},
         {{"Quillmoor.corrupt", "before"}, {"Quillmoor", "not a folder"}},
         0,
         {StorageProblem::setAside("Quillmoor", "Quillmoor.1.corrupt")},
         "Quillmoor.1.corrupt",
         true},
        {"the configuration folder itself a file",
         {},
         {{"", "not a folder"}},
         0,
         {StorageProblem{Kind::notKept, "Quillmoor.conf"}},
         "",
         false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString home = dir.path() + "/home" + QString::number(n++);
        const auto at = [&](const QString& relative) { return relative.isEmpty() ? home : home + "/" + relative; };
        for (const QString& folder : c.folders)
            ASSERT_TRUE(QDir().mkpath(at(folder)));
        for (const auto& [path, bytes] : c.files)
            test::writeFile(at(path), bytes);
        const QString file = at("Quillmoor/Quillmoor.conf");
        if (c.oversizedSettings > 0) {
            QFile large(file);
            ASSERT_TRUE(large.open(QIODevice::WriteOnly) && large.resize(c.oversizedSettings));
        }
        const QByteArray before = c.oversizedSettings > 0 ? QByteArray() : test::readFile(file);

        QList<StorageProblem> reported;
        {
            QSettingsPreferenceStore store(file);
            store.setProblemObserver([&](const StorageProblem& problem) { reported << problem; });
            EXPECT_FALSE(store.boolValue(key));
            store.setValue(key, true); // Get Started
            EXPECT_TRUE(store.boolValue(key)) << "in effect for this run either way";
        }
        EXPECT_EQ(reported, c.reported);
        QSettingsPreferenceStore next(file);
        EXPECT_EQ(next.boolValue(key), c.kept) << "at the next start";
        if (c.kept) {
            EXPECT_EQ(test::modeOf(file), 0600);
            EXPECT_EQ(test::modeOf(at("Quillmoor")), 0700);
        }
        if (c.oversizedSettings > 0) {
            EXPECT_EQ(QFileInfo(at(c.keptAs)).size(), c.oversizedSettings) << "moved whole";
        } else if (!c.keptAs.isEmpty()) {
            EXPECT_EQ(test::readFile(at(c.keptAs)), c.keptAs.startsWith("Quillmoor/") ? before : "not a folder");
        }
        for (const auto& [path, bytes] : c.files) {
            if (path != "Quillmoor/Quillmoor.conf" && path != "Quillmoor") {
                EXPECT_EQ(test::readFile(at(path)), bytes) << qPrintable(path) << " is left as it was";
            }
        }
    }
}
