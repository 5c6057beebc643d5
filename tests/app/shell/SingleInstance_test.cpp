#include "app/App/SingleInstance.hpp"
#include "support/FileStates.hpp"
#include "support/Patience.hpp"
#include "support/TempDataHome.hpp"

#include <QDir>
#include <QTest>
#include <gtest/gtest.h>

#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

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

namespace {

// A socket file as a killed holder leaves it: bound, then nobody listening.
void leaveDeadSocket(const std::string& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.data(), path.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
}

// Writes `text` to the holder's socket as another program could.
void writeTo(const std::string& path, const char* text)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.data(), path.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_EQ(::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::write(fd, text, std::strlen(text)), static_cast<ssize_t>(std::strlen(text)));
    ::close(fd);
}

} // namespace

// A later start's request reaches the running one, also when a killed holder left its
// socket file behind; anything else written to the socket is ignored.
TEST(SingleInstance, ALaterStartsRequestReachesTheRunningOne)
{
    test::TempDataHome home;
    SingleInstance first;
    ASSERT_EQ(first.claim(), SingleInstance::Role::primary);
    const std::string socket = (home.runtimeDir() + QStringLiteral("/quillmoor/instance.socket")).toStdString();
    leaveDeadSocket(socket);
    first.listen();
    ASSERT_TRUE(first.problem().isEmpty()) << first.problem().toStdString();
    int requests = 0;
    QObject::connect(&first, &SingleInstance::showRequested, [&requests] { ++requests; });

    const InstanceLock later = InstanceLock::claim();
    ASSERT_EQ(later.role(), InstanceLock::Role::secondary);
    writeTo(socket, "hello\n");
    EXPECT_TRUE(later.askHolderToShow(2000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return requests == 1; }, qm::test::patienceMs));
    EXPECT_TRUE(later.askHolderToShow(2000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return requests == 2; }, qm::test::patienceMs));
    EXPECT_EQ(requests, 2);
}
