#include "app/App/SingleInstance.hpp"
#include "support/FileStates.hpp"
#include "support/TempDataHome.hpp"

#include <QDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace qm;
using qm::test::modeOf;

// The lock file is the user's alone from its creation, and one start holds it for as long
// as it lives: the next is secondary, and once the first is gone a start is primary again.
TEST(SingleInstance, TheLockIsPrivateHeldOnceAndFreedWithItsHolder)
{
    const mode_t previousMask = ::umask(022);
    test::TempDataHome home;
    const QString lock = home.runtimeDir() + QStringLiteral("/quillmoor/instance.lock");
    {
        SingleInstance first;
        ASSERT_EQ(first.claim(), SingleInstance::Role::primary) << first.problem().toStdString();
        EXPECT_EQ(modeOf(lock), 0600);
        SingleInstance second;
        EXPECT_EQ(second.claim(), SingleInstance::Role::secondary);
    }
    ::chmod(QFile::encodeName(lock).constData(), 0644); // as an earlier version left it
    SingleInstance again;
    EXPECT_EQ(again.claim(), SingleInstance::Role::primary);
    EXPECT_EQ(modeOf(lock), 0600);
    ::umask(previousMask);
}

// A link in the lock file's place is not followed: nothing is made where it points.
TEST(SingleInstance, ALinkInPlaceOfTheLockIsNotFollowed)
{
    test::TempDataHome home;
    const QString folder = home.runtimeDir() + QStringLiteral("/quillmoor");
    ASSERT_TRUE(QDir().mkpath(folder));
    ::chmod(QFile::encodeName(folder).constData(), 0700);
    const QString target = home.path(QStringLiteral("planted"));
    ASSERT_TRUE(test::makeLink(target, folder + QStringLiteral("/instance.lock")));
    SingleInstance instance;
    EXPECT_EQ(instance.claim(), SingleInstance::Role::alone);
    EXPECT_FALSE(instance.problem().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(target));
}
