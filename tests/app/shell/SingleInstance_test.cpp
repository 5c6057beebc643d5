#include "app/App/InstanceProblemText.hpp"
#include "app/App/SingleInstance.hpp"
#include "core/Brand/AppBrand.hpp"
#include "core/I18n/LocalizationManager.hpp"
#include "support/FileStates.hpp"
#include "support/Patience.hpp"
#include "support/TempDataHome.hpp"

#include <QDir>
#include <QTest>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <vector>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace qm;
using qm::test::modeOf;

namespace {

// An error as the system words it.
QString systemError(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

} // namespace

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

// A link in the place of either lock file is not followed: nothing is made where it points.
TEST(SingleInstance, ALinkInPlaceOfALockIsNotFollowed)
{
    test::TempDataHome home;
    const QString folder = home.runtimeDir() + QStringLiteral("/quillmoor");
    const QString data = home.dataHome() + QStringLiteral("/Quillmoor");
    for (const QString& place : {folder, data}) {
        ASSERT_TRUE(QDir().mkpath(place));
        ::chmod(QFile::encodeName(place).constData(), 0700);
    }
    const QString target = home.path(QStringLiteral("planted"));
    ASSERT_TRUE(test::makeLink(target, folder + QStringLiteral("/instance.lock")));
    {
        SingleInstance instance;
        EXPECT_EQ(instance.claim(), SingleInstance::Role::primary) << "held beside the data";
        instance.listen();
        EXPECT_TRUE(instance.problem().contains(QStringLiteral("instance.lock"))) << instance.problem().toStdString();
    }
    ASSERT_TRUE(QFile::remove(data + QStringLiteral("/instance.lock")));
    ASSERT_TRUE(test::makeLink(target, data + QStringLiteral("/instance.lock")));
    SingleInstance instance;
    EXPECT_EQ(instance.claim(), SingleInstance::Role::alone);
    EXPECT_FALSE(instance.problem().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(target));
}

// Where the runtime folder cannot be made, the lock beside the data keeps a second start
// off the same data: it ends, saying why it cannot bring the running one up, and the one
// running says that no later start can. Once that one is gone, a start runs again.
TEST(SingleInstance, WithoutARuntimeFolderTheLockBesideTheDataHoldsAndASecondStartSaysWhyItEnds)
{
    using Kind = InstanceProblem::Kind;
    struct Case {
        const char* name;
        std::function<void(const test::TempDataHome&)> unmake;
        Kind why;
        QString said; // after "… cannot ask it to show itself: "
    };
    const std::vector<Case> cases = {
        {"XDG_RUNTIME_DIR under a plain file",
         [](const test::TempDataHome& home) {
             const QString file = home.path(QStringLiteral("a-file"));
             QFile(file).open(QIODevice::WriteOnly);
             qputenv("XDG_RUNTIME_DIR", QFile::encodeName(file + QStringLiteral("/run")));
         },
         Kind::unusable, QStringLiteral("/a-file/run/quillmoor cannot be used (%1).").arg(systemError(ENOTDIR))},
        {"XDG_RUNTIME_DIR missing",
         [](const test::TempDataHome& home) {
             qputenv("XDG_RUNTIME_DIR", QFile::encodeName(home.path(QStringLiteral("run/user/1000"))));
         },
         Kind::unusable,
         QStringLiteral("/run/user/1000/quillmoor cannot be used (%1).").arg(systemError(ENOENT))},
        {"no XDG_RUNTIME_DIR, and a temporary folder open to others",
         [](const test::TempDataHome& home) {
             qunsetenv("XDG_RUNTIME_DIR");
             const QString folder = home.tempDir() + QStringLiteral("/quillmoor-%1").arg(::getuid());
             QDir().mkpath(folder);
             ::chmod(QFile::encodeName(folder).constData(), 0755);
         },
         Kind::openToOthers, QStringLiteral("/quillmoor-%1 is open to other users.").arg(::getuid())},
    };
    const LocalizationManager english(AppLanguage::en);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDataHome home;
        c.unmake(home);
        {
            SingleInstance first;
            ASSERT_EQ(first.claim(), SingleInstance::Role::primary) << first.problem().toStdString();
            first.listen();
            EXPECT_FALSE(first.problem().isEmpty()) << "a later start cannot ask it to show itself";

            SingleInstance second;
            ASSERT_EQ(second.claim(), SingleInstance::Role::secondary);
            const std::optional<InstanceProblem> unshown = second.askPrimaryToShow();
            ASSERT_TRUE(unshown);
            EXPECT_EQ(unshown->kind, c.why);
            const QString said = InstanceProblemText::unreachable(*unshown, english);
            EXPECT_TRUE(said.startsWith(
                QStringLiteral("Quillmoor is already running, but this start cannot ask it to show itself: ")))
                << said.toStdString();
            EXPECT_TRUE(said.endsWith(c.said)) << said.toStdString();
        }
        SingleInstance again;
        EXPECT_EQ(again.claim(), SingleInstance::Role::primary);
    }
}

// A start that sees another runtime folder than the running one (another TMPDIR, no
// XDG_RUNTIME_DIR) still finds it by the lock beside the data.
TEST(SingleInstance, AStartWithAnotherRuntimeFolderFindsTheRunningOneByItsData)
{
    test::TempDataHome home;
    SingleInstance first;
    ASSERT_EQ(first.claim(), SingleInstance::Role::primary);
    first.listen();
    ASSERT_TRUE(first.problem().isEmpty()) << first.problem().toStdString();
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(home.tempDir()));
    SingleInstance second;
    ASSERT_EQ(second.claim(), SingleInstance::Role::secondary);
    EXPECT_EQ(second.askPrimaryToShow(),
              (InstanceProblem{InstanceProblem::Kind::otherRuntimeFolder,
                               (home.tempDir() + QStringLiteral("/quillmoor")).toStdString()}));
}

// The lock beside the data is where the store keeps the data.
TEST(SingleInstance, TheLockBesideTheDataIsInTheStoresFolder)
{
    test::TempDataHome home;
    EXPECT_EQ(QString::fromStdString(InstanceLock::dataLockPath()),
              AppBrand::defaultApplicationSupportURL() + QStringLiteral("instance.lock"));
    qunsetenv("XDG_DATA_HOME");
    EXPECT_EQ(QString::fromStdString(InstanceLock::dataLockPath()),
              AppBrand::defaultApplicationSupportURL() + QStringLiteral("instance.lock"));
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
    EXPECT_EQ(later.showHolder(2000), std::nullopt);
    EXPECT_TRUE(QTest::qWaitFor([&] { return requests == 1; }, qm::test::patienceMs));
    EXPECT_EQ(later.showHolder(2000), std::nullopt);
    EXPECT_TRUE(QTest::qWaitFor([&] { return requests == 2; }, qm::test::patienceMs));
    EXPECT_EQ(requests, 2);
}

// Why a later start cannot reach the running one goes from the launcher to the program
// whole, and is said in the UI language, naming the file or folder, with the system's
// error as the system words it.
TEST(SingleInstance, EachReasonAStartCannotReachTheRunningOneIsSaidInTheUiLanguage)
{
    using Kind = InstanceProblem::Kind;
    const std::string socket = "/run/user/7/quillmoor/instance.socket";
    const std::string folder = "/tmp/my files/quillmoor-7";
    const struct {
        InstanceProblem problem;
        QString english; // after "… cannot ask it to show itself: "
    } cases[] = {
        {{Kind::unusable, socket, ENAMETOOLONG},
         QString::fromStdString(socket) + QStringLiteral(" cannot be used (%1)").arg(systemError(ENAMETOOLONG))},
        {{Kind::notAFolder, folder}, QString::fromStdString(folder) + QStringLiteral(" is not a folder")},
        {{Kind::otherOwner, folder}, QString::fromStdString(folder) + QStringLiteral(" belongs to another user")},
        {{Kind::openToOthers, folder}, QString::fromStdString(folder) + QStringLiteral(" is open to other users")},
        {{Kind::otherRuntimeFolder, folder},
         QStringLiteral("it listens in another runtime folder than ") + QString::fromStdString(folder)},
        {{Kind::noAnswer, socket}, QStringLiteral("it does not answer at ") + QString::fromStdString(socket)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.english.toStdString());
        EXPECT_EQ(InstanceProblem::fromText(c.problem.toText()), c.problem);
        EXPECT_EQ(InstanceProblemText::unreachable(c.problem, LocalizationManager(AppLanguage::en)),
                  QStringLiteral("Quillmoor is already running, but this start cannot ask it to show itself: ")
                      + c.english + u'.');
        for (AppLanguage language : supportedLanguages()) {
            if (language == AppLanguage::en)
                continue;
            const QString said = InstanceProblemText::unreachable(c.problem, LocalizationManager(language));
            EXPECT_FALSE(said.contains(QStringLiteral("already running"))) << said.toStdString();
            EXPECT_TRUE(said.contains(QString::fromStdString(c.problem.path))) << said.toStdString();
        }
    }
    for (const char* damaged : {"", "9 0 /x", "1 /x", "x 0 /x", "1 0"})
        EXPECT_EQ(InstanceProblem::fromText(damaged), std::nullopt) << damaged;
}
