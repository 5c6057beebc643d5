// Where the program writes into a folder of the user's, what a killed write left there goes
// at the next start, and only that: the record names each temporary while it exists, and a
// noted one goes only while it still is one of ours.

#include "core/Storage/StagedExportRecord.hpp"
#include "core/Storage/StagedFile.hpp"
#include "support/FileContents.hpp"
#include "support/FileStates.hpp"
#include "support/KilledPastFileSize.hpp"
#include "support/TempDataHome.hpp"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <stop_token>
#include <variant>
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

// A write to `target` noted in `record`, killed in the middle of it (past a file size
// limit, which ends the process with SIGXFSZ): the temporary it left, none if it left none.
QString killedWrite(const QString& record, const QString& target)
{
    EXPECT_TRUE(QDir().mkpath(QFileInfo(target).path()));
    // The record, written before the backup, fits under the limit.
    constexpr rlim_t limit = 4096;
    EXPECT_TRUE(test::killedPastFileSize(
        limit, [&] { (void)StagedExportRecord(record).write(target, QByteArray(64 * 1024, 'x')); }))
        << "the write ended by itself";
    const QStringList left = entriesOf(QFileInfo(target).path()).filter("." + QFileInfo(target).fileName() + ".");
    EXPECT_EQ(left.size(), 1);
    return left.size() == 1 ? QFileInfo(target).path() + "/" + left.first() : QString();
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
    EXPECT_EQ(exports.notedPaths(), QStringList());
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
    EXPECT_EQ(StagedExportRecord(record).notedPaths(), QStringList{temporary});

    test::writeFile(temporary, "half a backup"); // the drive is back
    StagedExportRecord(record).removeLeftovers();
    EXPECT_FALSE(QFileInfo::exists(temporary));
    EXPECT_FALSE(QFileInfo::exists(record));
}

// A record cut short (a disk full, an edit by hand), of either kind, or one that names
// neither kind: set aside, said, and what it may name stays.
TEST(StagedExportRecord, AnUnreadableRecordIsSetAsideSaidAndRemovesNothing)
{
    struct Case {
        const char* name;
        const char* filename;
        // Leaves a file the intact record names; then what stands in the record's place.
        std::function<QString(const QString& record, const QString& chosen)> leave;
        QByteArray record;
    };
    const auto backupTemporary = [](const QString& record, const QString& chosen) {
        noteAsKilled(record, {{chosen + "/out.json", chosen + "/.out.json.a1B2c3"}});
        return test::writeFile(chosen + "/.out.json.a1B2c3", "x");
    };
    const auto partialFile = [](const QString& record, const QString& chosen) {
        EXPECT_TRUE(QDir().mkpath(chosen));
        const StagedExportRecord::Creation made = StagedExportRecord(record).createNoted(chosen + "/movie.gif");
        EXPECT_FALSE(made.failure);
        return made.path;
    };
    const std::vector<Case> cases = {
        {"a backup's record cut short", "staged_exports.json", backupTemporary, "{\"temporaries\": [{\"target\": \""},
        {"a recording's record cut short", "partial_exports.json", partialFile, "{\"parts\" : ["},
        {"a record naming neither kind", "staged_exports.json", backupTemporary, "{\"exports\": []}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDataHome home;
        const QString record = home.path("data/") + c.filename;
        const QString left = c.leave(record, home.path("Chosen"));
        ASSERT_FALSE(left.isEmpty());
        test::writeFile(record, c.record);
        QStringList said;
        StagedExportRecord(record, [&said](const QString& filename, const QString&) {
            said << filename;
        }).removeLeftovers();
        EXPECT_TRUE(QFileInfo::exists(left)) << "what an unreadable record names stays";
        EXPECT_TRUE(QFileInfo::exists(record + ".corrupt"));
        EXPECT_EQ(said, QStringList{c.filename});
    }
}

// The program's end stops a backup being written: the write ends without its file, leaves no
// temporary in the user's folder, and nothing is left noted for the next start.
TEST(StagedExportRecord, AStoppedWriteLeavesNothing)
{
    test::TempDataHome home;
    const QString chosen = home.path("Chosen");
    ASSERT_TRUE(QDir().mkpath(chosen));
    const QString target = chosen + "/out.json";
    const QByteArray bytes(9 * 1024 * 1024, 'x');

    // Stopped once its temporary is made, before its first block.
    std::stop_source end;
    auto staged = StagedFile::write(target, bytes, [&](const QString&) { end.request_stop(); }, end.get_token());
    EXPECT_TRUE(std::holds_alternative<FileError>(staged));
    EXPECT_EQ(entriesOf(chosen), QStringList());

    StagedExportRecord exports(home.path("data/staged_exports.json"));
    EXPECT_TRUE(exports.write(target, bytes, end.get_token()));
    EXPECT_EQ(entriesOf(chosen), QStringList());
    EXPECT_EQ(exports.notedPaths(), QStringList());
}
// A partial file noted, then left by a kill, is removed at the next start only while the
// path still holds the very file we made; whatever else is there stays (a file of the
// user's made there since, on the inode ours had, too), a file an earlier version noted
// with less than that stays, and a link is never followed.
TEST(StagedExportRecord, APartialFileGoesOnlyWhileStillTheFileWeMade)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto out = [&](const QString& name) { return dir.filePath(name); };
    const auto write = [](const QString& path, const QByteArray& bytes) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    };
    enum class Noted {
        asMade,
        byAnEarlierVersionBeforeMade, // only its path
        byAnEarlierVersionOnceMade,   // its path, device and inode
    };
    struct Case {
        const char* name;
        Noted noted;
        std::function<bool(const QString& part)> after; // what happened to it after the kill
        bool removed;
    };
    const Case cases[] = {
        {"half written", Noted::asMade, [&](const QString& part) { return write(part, "half a GIF"); }, true},
        {"removed, and an empty file of the user's made there", Noted::asMade,
         [&](const QString& part) { return QFile::remove(part) && write(part, {}); }, false},
        {"removed, and a file of the user's made there", Noted::asMade,
         [&](const QString& part) { return QFile::remove(part) && write(part, "theirs"); }, false},
        {"noted by an earlier version before it was made, empty", Noted::byAnEarlierVersionBeforeMade,
         [&](const QString& part) { return write(part, {}); }, false},
        {"noted by an earlier version before it was made, holding data", Noted::byAnEarlierVersionBeforeMade,
         [&](const QString& part) { return write(part, "data"); }, false},
        {"noted by an earlier version once made", Noted::byAnEarlierVersionOnceMade,
         [&](const QString& part) { return write(part, "half a GIF"); }, false},
        {"replaced by another file", Noted::asMade,
         [&](const QString& part) {
             return write(part + ".new", "theirs") && std::rename(QFile::encodeName(part + ".new").constData(),
                                                                  QFile::encodeName(part).constData()) == 0;
         },
         false},
        {"a link in its place", Noted::asMade,
         [&](const QString& part) {
             return write(part + ".target", "theirs") && QFile::remove(part)
                 && QFile::link(part + ".target", part);
         },
         false},
        {"a folder in its place", Noted::asMade, [&](const QString& part) { return QFile::remove(part) && QDir().mkdir(part); },
         false},
        {"its folder now a link to another holding that name", Noted::asMade,
         [&](const QString& part) {
             const QFileInfo at(part);
             const QString folder = at.absolutePath();
             return QDir().rename(folder, folder + "-moved") && QDir().mkpath(folder + "-other")
                 && write(folder + "-other/" + at.fileName(), "theirs") && QFile::link(folder + "-other", folder);
         },
         false},
        {"gone already", Noted::asMade, [&](const QString& part) { return QFile::remove(part); }, true},
    };
    const QString recordPath = out("data/partial_exports.json");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = out(c.name);
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString part = folder + "/movie.gif.part";
        if (c.noted == Noted::asMade) {
            StagedExportRecord killed(recordPath);
            const StagedExportRecord::Creation made = killed.createNoted(folder + "/movie.gif");
            ASSERT_FALSE(made.failure) << qPrintable(*made.failure);
            ASSERT_EQ(made.path, part);
            struct stat info {};
            ASSERT_EQ(::stat(QFile::encodeName(recordPath).constData(), &info), 0);
            EXPECT_EQ(info.st_mode & 0777, 0600u) << "private to the user";
        } else {
            ASSERT_TRUE(write(part, {}));
            struct stat made {};
            ASSERT_EQ(::stat(QFile::encodeName(part).constData(), &made), 0);
            const QString identity = c.noted == Noted::byAnEarlierVersionOnceMade
                ? QStringLiteral(R"(, "device" : "%1", "inode" : "%2")").arg(made.st_dev).arg(made.st_ino)
                : QString();
            ASSERT_TRUE(QDir().mkpath(out("data")));
            ASSERT_TRUE(write(recordPath,
                              QStringLiteral(R"({ "parts" : [ { "path" : "%1"%2 } ] })").arg(part, identity).toUtf8()));
        }
        ASSERT_TRUE(c.after(part));
        const QFileInfo before(part);
        StagedExportRecord next(recordPath);
        next.removeLeftovers();
        const QFileInfo now(part);
        EXPECT_EQ(!now.exists() && !now.isSymLink(), c.removed);
        if (!c.removed && before.exists()) {
            EXPECT_EQ(now.isSymLink(), before.isSymLink());
            EXPECT_EQ(now.isDir(), before.isDir());
            EXPECT_EQ(now.size(), before.size());
        }
        EXPECT_TRUE(next.notedPaths().isEmpty()) << "forgotten either way";
        EXPECT_FALSE(QFile::exists(recordPath));
    }
    EXPECT_TRUE(QFile::exists(out("a link in its place/movie.gif.part.target")));
    EXPECT_TRUE(QFile::exists(out("its folder now a link to another holding that name-other/movie.gif.part")));
}

// A backup's temporary a kill left is known at the next start as the very file the write
// made, not only by its name: whatever stands under that name since stays.
TEST(StagedExportRecord, AKilledWritesTemporaryGoesOnlyWhileStillTheFileItMade)
{
    struct Case {
        const char* name;
        std::function<bool(const QString& temporary)> after; // what happened to it after the kill
        bool removed;
    };
    const std::vector<Case> cases = {
        {"as the kill left it", [](const QString&) { return true; }, true},
        {"replaced by another file under its name",
         [](const QString& t) {
             test::writeFile(t + ".new", "theirs");
             return std::rename(QFile::encodeName(t + ".new").constData(), QFile::encodeName(t).constData()) == 0;
         },
         false},
        {"removed, and a file of the user's made there",
         [](const QString& t) { return QFile::remove(t) && test::writeFile(t, "theirs") == t; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDataHome home;
        const QString record = home.path("data/staged_exports.json");
        const QString chosen = home.path("Chosen");
        const QString temporary = killedWrite(record, chosen + "/out.json");
        ASSERT_FALSE(temporary.isEmpty());
        ASSERT_TRUE(c.after(temporary));
        const QByteArray before = test::readFile(temporary);
        StagedExportRecord(record).removeLeftovers();
        EXPECT_EQ(!QFileInfo::exists(temporary), c.removed);
        if (!c.removed) {
            EXPECT_EQ(test::readFile(temporary), before);
        }
        EXPECT_FALSE(QFileInfo::exists(chosen + "/out.json"));
        EXPECT_FALSE(QFileInfo::exists(record)) << "forgotten either way";
    }
}

// Each record keeps the shape it had, so that a record this version leaves is read by an
// earlier one as well: a backup's temporaries under "temporaries" (target, temporary), a
// recording's partial files under "parts" (path), each with the identity of its file.
TEST(StagedExportRecord, EachKindIsNotedInTheShapeItHad)
{
    test::TempDataHome home;
    const QString chosen = home.path("Chosen");
    const QString backups = home.path("data/staged_exports.json");
    const QString temporary = killedWrite(backups, chosen + "/out.json");
    ASSERT_FALSE(temporary.isEmpty());
    const QString recordings = home.path("data/partial_exports.json");
    StagedExportRecord running(recordings);
    const StagedExportRecord::Creation made = running.createNoted(chosen + "/movie.mp4");
    ASSERT_FALSE(made.failure);

    struct Case {
        QString record;
        const char* kind;
        const char* other;
        std::vector<std::pair<const char*, QString>> named;
    };
    const std::vector<Case> cases = {
        {backups, "temporaries", "parts", {{"target", chosen + "/out.json"}, {"temporary", temporary}}},
        {recordings, "parts", "temporaries", {{"path", made.path}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const nlohmann::json document = nlohmann::json::parse(test::readFile(c.record).toStdString());
        EXPECT_FALSE(document.contains(c.other));
        ASSERT_EQ(document.at(c.kind).size(), 1u);
        const nlohmann::json& noted = document.at(c.kind).at(0);
        for (const auto& [key, value] : c.named)
            EXPECT_EQ(noted.at(key), value.toStdString()) << key;
        for (const char* key : {"device", "inode"})
            EXPECT_TRUE(noted.at(key).is_string()) << key;
    }
    running.forget(made.path);
    QFile::remove(made.path);
}
