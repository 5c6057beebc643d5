/*
 * Checks how the program's folder below the user's runtime directory is made, and when it is
 * refused. The fixture points XDG_RUNTIME_DIR at a temporary folder for each test and puts the old
 * value back afterwards. A successful call returns the folder's path, a refusal an error with a
 * message. The last test covers the fallback to the temporary folder.
 */
#include "platform/UserRuntimeFolder.hpp"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace qm;

namespace {

struct RuntimeFolderTest : ::testing::Test {
    QTemporaryDir runtime;
    // Read while the fixture is constructed, before SetUp replaces the variable.
    QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    void SetUp() override { qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path())); }
    void TearDown() override { qputenv("XDG_RUNTIME_DIR", saved); }
    QString base() const { return runtime.path() + QStringLiteral("/quillmoor"); }
};

mode_t modeOf(const QString& path)
{
    // Zeroed first, so a path that lstat cannot read gives mode 0 and fails the comparison with
    // 0700. lstat looks at a link itself, not at its target.
    struct stat info { };
    ::lstat(QFile::encodeName(path).constData(), &info);
    return info.st_mode & 0777;
}

} // namespace

TEST_F(RuntimeFolderTest, MakesPrivateFoldersLevelByLevel)
{
    const auto made = UserRuntimeFolder::ensure(QStringLiteral("shelf/items"));
    ASSERT_TRUE(std::holds_alternative<QString>(made)) << std::get<RuntimeFolderError>(made).message.toStdString();
    EXPECT_EQ(std::get<QString>(made), base() + QStringLiteral("/shelf/items"));
    for (const QString& path : {base(), base() + "/shelf", base() + "/shelf/items"})
        EXPECT_EQ(modeOf(path), 0700u) << path.toStdString();
    EXPECT_TRUE(std::holds_alternative<QString>(UserRuntimeFolder::ensure(QStringLiteral("shelf/items"))))
        << "an existing private folder is fine";
}

TEST_F(RuntimeFolderTest, RefusesWhatAnotherUserCouldHavePlanted)
{
    // A link in place of the folder.
    QDir().mkpath(runtime.path() + "/elsewhere");
    ASSERT_TRUE(QFile::link(runtime.path() + "/elsewhere", base()));
    EXPECT_TRUE(std::holds_alternative<RuntimeFolderError>(UserRuntimeFolder::ensure()));
    // Removes the link, not the folder it points to, so that mkpath below makes a real folder at
    // this path.
    QFile::remove(base());
    // A folder open to others.
    QDir().mkpath(base());
    ::chmod(QFile::encodeName(base()).constData(), 0777);
    EXPECT_TRUE(std::holds_alternative<RuntimeFolderError>(UserRuntimeFolder::ensure()));
    ::chmod(QFile::encodeName(base()).constData(), 0700);
    // A file where a folder should be.
    QFile file(base() + "/recordings");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // The base folder is back at 0700 by now, so this refusal comes from the file, and the two
    // below come from the names.
    EXPECT_TRUE(std::holds_alternative<RuntimeFolderError>(UserRuntimeFolder::ensure(QStringLiteral("recordings"))));
    // Names that climb out.
    EXPECT_TRUE(std::holds_alternative<RuntimeFolderError>(UserRuntimeFolder::ensure(QStringLiteral("../x"))));
    EXPECT_TRUE(std::holds_alternative<RuntimeFolderError>(UserRuntimeFolder::ensure(QStringLiteral("/etc"))));
}

TEST_F(RuntimeFolderTest, WithoutARuntimeFolderItLivesInTheTemporaryFolderPerUser)
{
    QTemporaryDir tmp;
    const QByteArray savedTmp = qgetenv("TMPDIR");
    qunsetenv("XDG_RUNTIME_DIR");
    qputenv("TMPDIR", QFile::encodeName(tmp.path()));
    const auto made = UserRuntimeFolder::ensure();
    // Restored before the assertions, because a failed ASSERT leaves the test at once.
    // XDG_RUNTIME_DIR is left to TearDown.
    qputenv("TMPDIR", savedTmp);
    ASSERT_TRUE(std::holds_alternative<QString>(made));
    // The temporary folder may be shared, so the name carries the user id: user 1000 gets
    // quillmoor-1000.
    EXPECT_EQ(std::get<QString>(made), tmp.path() + QStringLiteral("/quillmoor-") + QString::number(::getuid()));
}
