/*
 * Starts programs through the X11 launcher and checks both sides of the contract: a launch really
 * happens with its arguments intact, and a failure comes back as a typed error naming its subject.
 * Entries are installed in a temporary data home that the environment points to, before a launcher
 * is created. Launched programs run on their own, so their effect is awaited as a marker file
 * instead of being checked at once. Further tests cover which files count as programs and how a
 * running process's command is read back.
 */
#include "core/Engines/DesktopEntry.hpp"
#include "platform/ProcessExecutable.hpp"
#include "platform/x11/X11DesktopLauncher.hpp"
#include "support/Patience.hpp"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace qm;

namespace {

// Points the XDG variables at a temporary data home and a system folder that does not exist, so
// applications installed on the machine cannot affect the results. The scratch folder holds what
// the tests and the started programs create.
class ApplicationsFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(data.isValid() && scratch.isValid());
        qputenv("XDG_DATA_HOME", data.path().toUtf8());
        qputenv("XDG_DATA_DIRS", "/nonexistent");
        // Opening a file for writing does not create its folder, so this has to exist before the
        // first install.
        QDir().mkpath(data.path() + "/applications");
    }
    void TearDown() override
    {
        qunsetenv("XDG_DATA_HOME");
        qunsetenv("XDG_DATA_DIRS");
    }
    // Supplies the group header itself, so the body holds only keys. A failed open ends this
    // helper but not the test that called it.
    void install(const QString& id, const QByteArray& body)
    {
        QFile file(data.path() + "/applications/" + id + ".desktop");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Desktop Entry]\n" + body);
    }
    QTemporaryDir data;
    QTemporaryDir scratch;
};

} // namespace

TEST_F(ApplicationsFolder, LaunchesAnEntryDetachedWithItsArgumentsAsGiven)
{
    // The marker's name would split or expand in a shell; here it is one argument.
    const QString marker = scratch.path() + "/started $HOME; x";
    install("org.example.Touch",
            "Type=Application\nName=Touch\nExec=touch " + DesktopEntry::quoteExecArgument(marker).toUtf8() + "\n");
    X11DesktopLauncher launcher;
    EXPECT_EQ(launcher.applications().entry(u"org.example.Touch")->path,
              data.path() + "/applications/org.example.Touch.desktop");
    // The return value is an optional error, so false means the launch was accepted. Whether the
    // program did its work shows only in the marker file awaited next.
    EXPECT_FALSE(launcher.launchApplication("org.example.Touch"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(marker); }, qm::test::patienceMs));
}

TEST_F(ApplicationsFolder, FailuresAreTypedAndNeverClaimALaunch)
{
    // The three entries fail at different points: the first is not an application, the second has
    // an Exec line that cannot be split, and the third names a program that does not exist. They
    // still share one reason, as the application is found in each case but cannot be started.
    install("org.example.Link", "Type=Link\nName=Site\nURL=https://example.org\n");
    install("org.example.Broken", "Type=Application\nName=Broken\nExec=\"unterminated\n");
    install("org.example.Missing", "Type=Application\nName=Missing\nExec=/nonexistent/program\n");
    X11DesktopLauncher launcher;
    struct Case {
        const char* id;
        LaunchError::Reason reason;
        LaunchError::Kind kind;
    };
    const Case cases[] = {
        {"org.example.Nothing", LaunchError::Reason::noSuchApplication, LaunchError::Kind::notFound},
        {"org.example.Link", LaunchError::Reason::cannotStart, LaunchError::Kind::notLaunchable},
        {"org.example.Broken", LaunchError::Reason::cannotStart, LaunchError::Kind::notLaunchable},
        // Its program is not installed.
        {"org.example.Missing", LaunchError::Reason::cannotStart, LaunchError::Kind::notLaunchable},
    };
    for (const auto& c : cases) {
        const auto error = launcher.launchApplication(c.id);
        ASSERT_TRUE(error) << c.id;
        EXPECT_EQ(error->reason, c.reason) << c.id;
        EXPECT_EQ(error->kind(), c.kind) << c.id;
        EXPECT_FALSE(error->subject.isEmpty()) << c.id;
    }
    const QString missingPath = scratch.path() + "/no-such-file.txt";
    EXPECT_EQ(launcher.openFile(missingPath), (LaunchError{LaunchError::Reason::noSuchFile, missingPath}));
    // QUrl takes this text as a relative reference without a scheme, so the launcher has to reject
    // it itself, with the text as given for the subject.
    EXPECT_EQ(launcher.openURL(QUrl("not a url")), (LaunchError{LaunchError::Reason::notAnAddress, "not a url"}));
    // This address is well formed, but its scheme has nothing to handle it, so the failure is a
    // refusal and not a bad address.
    const auto unhandled = launcher.openURL(QUrl("x-quillmoor-nothing:here"));
    ASSERT_TRUE(unhandled);
    EXPECT_EQ(unhandled->reason, LaunchError::Reason::refused);
    EXPECT_EQ(unhandled->kind(), LaunchError::Kind::launchFailed);
    EXPECT_EQ(unhandled->subject, QStringLiteral("x-quillmoor-nothing:here"));
    // A path is started only when it is a program.
    QFile document(scratch.path() + "/notes.txt");
    ASSERT_TRUE(document.open(QIODevice::WriteOnly));
    document.write("notes\n");
    document.close();
    // The executable bit is set on purpose: the file has neither a "#!" line nor a binary's
    // header, so the bit alone must not make it a program.
    document.setPermissions(document.permissions() | QFile::ExeOwner);
    EXPECT_EQ(launcher.launchApplication(document.fileName()),
              (LaunchError{LaunchError::Reason::notAProgram, document.fileName()}));
    // launchApplication takes a path as well as an id, and a missing path is reported as a missing
    // file, not as an unknown application.
    const QString gone = scratch.path() + "/gone";
    EXPECT_EQ(launcher.launchApplication(gone), (LaunchError{LaunchError::Reason::noSuchFile, gone}));
}

TEST(RunnablePrograms, AreFilesTheKernelStartsItselfThatTheUserMayRun)
{
    QTemporaryDir scratch;
    // Returns the path, which rules out ASSERT here, so a failed open is only recorded.
    // Permissions are set last because neither set lets the owner write.
    const auto make = [&](const char* name, const QByteArray& head, bool executable) {
        const QString path = scratch.path() + "/" + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(head);
        file.close();
        file.setPermissions(executable ? QFile::ReadOwner | QFile::ExeOwner : QFile::ReadOwner);
        return path;
    };
    struct Case {
        QString path;
        bool runnable;
    };
    // Each false row breaks one condition: no executable bit, a head the kernel does not start, no
    // contents, a folder (whose executable bit only means it can be entered), a relative path, or
    // no file at all.
    const Case cases[] = {
        {"/usr/bin/true", true},
        {make("script", "#!/bin/sh\nexit 0\n", true), true},
        {make("not-executable", "#!/bin/sh\n", false), false},
        {make("document.pdf", "%PDF-1.7\n", true), false}, // the executable bit of a FAT mount
        {make("empty", "", true), false},
        {scratch.path(), false},
        {"usr/bin/true", false}, // relative
        {scratch.path() + "/missing", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(!runnableProgram(c.path).isEmpty(), c.runnable) << c.path.toStdString();
    }
    const QString linked = scratch.path() + "/linked";
    ASSERT_TRUE(QFile::link("/usr/bin/true", linked));
    // The system's own file may be a link as well, so the expected path is resolved too.
    EXPECT_EQ(runnableProgram(linked), QFileInfo("/usr/bin/true").canonicalFilePath()) << "the file a link names";
}

TEST_F(ApplicationsFolder, ACommandStartsWithItsArgumentsInItsFolderAndItsEndIsSeen)
{
    // The marker is named relative to the command's folder, as a script started from a
    // terminal names its files; the argument with blanks and a "$" stays one argument.
    const QString sh = QFileInfo(QStringLiteral("/bin/sh")).canonicalFilePath();
    X11DesktopLauncher launcher;
    // After -c and its script, sh takes the next argument as $0, so touch creates a file of that
    // name. The quotes around $0 keep the blanks together, and the shell does not expand the $HOME
    // inside a value it has just filled in.
    const LaunchOutcome started =
        launcher.startCommand({QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("touch \"$0\""),
                                                          QStringLiteral("made $HOME; x")},
                               scratch.path()});
    ASSERT_FALSE(started.error);
    ASSERT_TRUE(started.process);
    EXPECT_TRUE(QTest::qWaitFor([&] { return started.process->hasEnded(); }, qm::test::patienceMs));
    // Finding the file under the scratch folder proves the folder as well as the argument, since
    // the name given was relative.
    EXPECT_TRUE(QFile::exists(scratch.path() + "/made $HOME; x"));

    // What a running process was started with reads back whole.
    QProcess running;
    running.setWorkingDirectory(scratch.path());
    // "read line" waits for input that is never sent, which keeps the shell alive while it is
    // examined. The empty last argument checks that reading back does not drop it.
    running.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("read line"), QStringLiteral("")});
    ASSERT_TRUE(running.waitForStarted(test::patienceMs));
    // Started is told once the old program's files close, while the kernel may still be
    // laying out the new one's arguments.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !readProcessCommand(running.processId()).value_or(ProgramCommand{}).arguments.isEmpty(); },
        test::patienceMs));
    // The arguments come without the program's own name, and the folder is compared in resolved
    // form because the temporary path may lead through a link.
    EXPECT_EQ(readProcessCommand(running.processId()),
              (ProgramCommand{sh, {"-c", "read line", ""}, QFileInfo(scratch.path()).canonicalFilePath()}));
    // The shell would go on waiting for input, so it is ended and awaited before its working
    // folder is deleted.
    running.kill();
    running.waitForFinished(5000);
}
