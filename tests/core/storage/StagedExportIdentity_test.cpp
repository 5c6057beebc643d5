// Which partial file a killed export left is known again at the next start by the file's
// identity, on file systems that keep birth times and on those that do not; and a record
// that could not be acted on is kept for a start that can.

#include "core/Storage/StagedExportRecord.hpp"
#include "support/FileContents.hpp"
#include "support/LoopMountedVolume.hpp"
#include "support/Patience.hpp"
#include "support/WaitUntil.hpp"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

namespace qm {
namespace {

using test::waitUntil;

struct Stat {
    ino_t inode = 0;
    time_t changed = 0; // whole seconds
};

Stat statOf(const QString& path)
{
    struct stat info { };
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    return {info.st_ino, info.st_ctim.tv_sec};
}

bool overwrite(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// An export that a kill cut short: its partial file noted and made, never forgotten.
QString killedExport(const QString& recordPath, const QString& destination)
{
    StagedExportRecord killed(recordPath);
    const StagedExportRecord::Creation made = killed.createNoted(destination);
    EXPECT_FALSE(made.failure) << qPrintable(made.failure.value_or(QString()));
    return made.path;
}

// An ext4 volume made with 128-byte inodes, as small volumes and older installations are:
// no birth times, and times in whole seconds only.
class WithoutBirthTimes : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (volume.unavailable())
            GTEST_SKIP() << "no file system without birth times to test on: " << qPrintable(*volume.unavailable());
        ASSERT_TRUE(data.isValid());
        const QString probe = volume.path(QStringLiteral("probe"));
        ASSERT_TRUE(overwrite(probe, "x"));
        struct statx info { };
        ASSERT_EQ(::statx(AT_FDCWD, QFile::encodeName(probe).constData(), 0, STATX_BTIME, &info), 0);
        ASSERT_EQ(info.stx_mask & STATX_BTIME, 0u) << "the volume keeps birth times: not the case under test";
        QFile::remove(probe);
    }

    test::LoopMountedVolume volume{
        {QStringLiteral("-t"), QStringLiteral("ext4"), QStringLiteral("-I"), QStringLiteral("128")}};
    QTemporaryDir data;
    QString recordPath = data.filePath(QStringLiteral("partial_exports.json"));
};

// The export wrote on once its file had a name, into a later second, as every export
// longer than a moment does; the next start still knows the file as ours.
TEST_F(WithoutBirthTimes, AKilledExportsPartialFileHoldingDataIsRemovedAtTheNextStart)
{
    const QString part = killedExport(recordPath, volume.path(QStringLiteral("movie.gif")));
    ASSERT_EQ(part, volume.path(QStringLiteral("movie.gif.part")));
    const time_t made = statOf(part).changed;
    ASSERT_TRUE(
        waitUntil([&] { return overwrite(part, "half a GIF") && statOf(part).changed > made; }, qm::test::patienceMs));

    StagedExportRecord next(recordPath);
    next.removeLeftovers();
    EXPECT_FALSE(QFile::exists(part));
    EXPECT_TRUE(next.notedPaths().isEmpty());
    EXPECT_FALSE(QFile::exists(recordPath));
}

// Right after the kill the user makes a file at that path; the file system gives it the
// inode ours had, within the same second: it is theirs and stays.
TEST_F(WithoutBirthTimes, AFileOfTheUsersOnTheReusedInodeInTheSameSecondStays)
{
    const QString part = volume.path(QStringLiteral("clip.gif.part"));
    bool reused = false;
    // The second may turn between the two files; then once more.
    for (int attempt = 0; attempt < 5 && !reused; ++attempt) {
        ASSERT_EQ(killedExport(recordPath, volume.path(QStringLiteral("clip.gif"))), part);
        const Stat ours = statOf(part);
        ASSERT_TRUE(QFile::remove(part));
        ASSERT_TRUE(overwrite(part, "theirs"));
        const Stat theirs = statOf(part);
        ASSERT_EQ(theirs.inode, ours.inode) << "the file system did not reuse the inode";
        reused = theirs.changed == ours.changed;
        if (!reused) {
            QFile::remove(part);
            StagedExportRecord(recordPath).removeLeftovers();
        }
    }
    ASSERT_TRUE(reused) << "never within one second";

    StagedExportRecord next(recordPath);
    next.removeLeftovers();
    EXPECT_EQ(test::readFile(part), QByteArray("theirs"));
    EXPECT_TRUE(next.notedPaths().isEmpty()) << "ours is gone: nothing left to do";
}

// The folder the export wrote into is not there at a start (a drive not plugged in, a
// share not mounted): the record keeps the file for a start that finds the folder again.
TEST(StagedExportIdentity, AFileInAFolderThatIsAwayIsRemovedByAStartThatFindsItAgain)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString recordPath = dir.filePath(QStringLiteral("data/partial_exports.json"));
    const QString folder = dir.filePath(QStringLiteral("Stick"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString part = killedExport(recordPath, folder + QStringLiteral("/movie.mp4"));
    ASSERT_TRUE(overwrite(part, "half an MP4"));
    ASSERT_TRUE(QDir().rename(folder, folder + QStringLiteral("-away")));

    {
        StagedExportRecord away(recordPath);
        away.removeLeftovers();
        EXPECT_EQ(away.notedPaths(), QStringList{part});
    }
    ASSERT_TRUE(QDir().rename(folder + QStringLiteral("-away"), folder));
    StagedExportRecord back(recordPath);
    back.removeLeftovers();
    EXPECT_FALSE(QFile::exists(part));
    EXPECT_TRUE(back.notedPaths().isEmpty());
    EXPECT_FALSE(QFile::exists(recordPath));
}

} // namespace
} // namespace qm
