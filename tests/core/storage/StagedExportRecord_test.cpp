// Where the program writes into a folder of the user's, what a killed write left there goes
// at the next start, and only that: the record names each temporary while it exists, and a
// noted one goes only while it still is one of ours.

#include "core/Storage/StagedExportRecord.hpp"
#include "support/FileContents.hpp"
#include "support/FileStates.hpp"
#include "support/TempDataHome.hpp"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <functional>
#include <vector>

using namespace qm;

namespace {

// Notes `temporary` for `target` as a write killed before it could forget it leaves the record.
void noteAsKilled(const QString& record, const std::vector<std::pair<QString, QString>>& noted)
{
    nlohmann::json temporaries = nlohmann::json::array();
    for (const auto& [target, temporary] : noted)
        temporaries.push_back({{"target", target.toStdString()}, {"temporary", temporary.toStdString()}});
    test::writeFile(record, QByteArray::fromStdString(nlohmann::json{{"temporaries", temporaries}}.dump()));
}

QStringList entriesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

} // namespace

TEST(StagedExportRecord, AWriteLeavesItsFileAndNothingToRemember)
{
    test::TempDataHome home;
    const QString record = home.path("data/staged_exports.json");
    const QString chosen = home.path("Chosen");
    ASSERT_TRUE(QDir().mkpath(chosen));
    const QString target = chosen + "/out.json";
    StagedExportRecord exports(record);
    EXPECT_FALSE(exports.write(target, "content"));
    EXPECT_EQ(test::readFile(target), "content");
    EXPECT_EQ(exports.notedTemporaries(), QStringList());
    EXPECT_FALSE(QFileInfo::exists(record)) << "nothing left to remember";
    EXPECT_EQ(entriesOf(chosen).filter(QStringLiteral(".out.json.")), QStringList());
}

// Each leftover as a killed write leaves it (the record naming it, nothing holding it), and
// what stood there since: only a temporary of ours goes.
TEST(StagedExportRecord, TheNextStartRemovesALeftTemporaryAndNothingElse)
{
    struct Case {
        const char* name;
        std::function<void(const QString& temporary)> place;
        bool stays; // something stands at the temporary's path after the start
    };
    const std::vector<Case> cases = {
        {"the temporary a kill left", [](const QString& t) { test::writeFile(t, "half a backup"); }, false},
        {"gone meanwhile", [](const QString&) { }, false},
        {"a link in its place",
         [](const QString& t) { ASSERT_TRUE(test::makeLink(QFileInfo(t).path() + "/mine.json", t)); }, true},
        {"a folder in its place", [](const QString& t) { ASSERT_TRUE(QDir().mkpath(t)); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDataHome home;
        const QString record = home.path("data/staged_exports.json");
        const QString chosen = home.path("Chosen");
        test::writeFile(chosen + "/mine.json", "the user's");
        const QString temporary = chosen + "/.out.json.a1B2c3";
        c.place(temporary);
        noteAsKilled(record, {{chosen + "/out.json", temporary}});
        StagedExportRecord(record).removeLeftovers();
        EXPECT_EQ(QFileInfo::exists(temporary) || QFileInfo(temporary).isSymLink(), c.stays);
        EXPECT_EQ(test::readFile(chosen + "/mine.json"), "the user's");
        EXPECT_FALSE(QFileInfo::exists(record)) << "forgotten either way";
    }
}

TEST(StagedExportRecord, WhatNoLeftTemporaryOfOursCouldBeStaysWhereItIs)
{
    test::TempDataHome home;
    const QString record = home.path("data/staged_exports.json");
    const QString chosen = home.path("Chosen");
    // A name not of the form we give the target's temporaries, another folder's file, and
    // one a live writer holds.
    const QString foreign = test::writeFile(chosen + "/.out.json.notours", "x");
    const QString elsewhere = test::writeFile(home.path("Other") + "/.out.json.a1B2c3", "x");
    const QString held = test::writeFile(chosen + "/.held.json.Z9y8X7", "x");
    const int holder = ::open(QFile::encodeName(held).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    noteAsKilled(record, {{chosen + "/out.json", foreign},
                          {chosen + "/out.json", elsewhere},
                          {chosen + "/held.json", held}});
    StagedExportRecord(record).removeLeftovers();
    for (const QString& kept : {foreign, elsewhere, held})
        EXPECT_TRUE(QFileInfo::exists(kept)) << kept.toStdString();
    ::close(holder);
}

// A drive not mounted: the noted temporary is looked for again at a later start.
TEST(StagedExportRecord, ATemporaryInAFolderAwayStaysNotedForALaterStart)
{
    test::TempDataHome home;
    const QString record = home.path("data/staged_exports.json");
    const QString away = home.path("Drive/Backups");
    const QString temporary = away + "/.out.json.a1B2c3";
    noteAsKilled(record, {{away + "/out.json", temporary}});
    StagedExportRecord(record).removeLeftovers();
    EXPECT_EQ(StagedExportRecord(record).notedTemporaries(), QStringList{temporary});

    test::writeFile(temporary, "half a backup"); // the drive is back
    StagedExportRecord(record).removeLeftovers();
    EXPECT_FALSE(QFileInfo::exists(temporary));
    EXPECT_FALSE(QFileInfo::exists(record));
}

TEST(StagedExportRecord, AnUnreadableRecordIsSetAsideSaidAndRemovesNothing)
{
    test::TempDataHome home;
    const QString record = home.path("data/staged_exports.json");
    const QString temporary = test::writeFile(home.path("Chosen") + "/.out.json.a1B2c3", "x");
    test::writeFile(record, "{\"temporaries\": [{\"target\": \"" + QFile::encodeName(home.path("Chosen/out.json"))
                                + "\", \"temporary\": \"" + QFile::encodeName(temporary) + "\"}");
    QStringList said;
    StagedExportRecord(record, [&said](const QString& filename) { said << filename; }).removeLeftovers();
    EXPECT_TRUE(QFileInfo::exists(temporary));
    EXPECT_TRUE(QFileInfo::exists(record + ".corrupt"));
    EXPECT_EQ(said, QStringList{"staged_exports.json"});
}
